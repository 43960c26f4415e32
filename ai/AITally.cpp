/*
 * Defines the one shared set of counters, all starting at zero.
 */
#include "ai/AITally.h"

AITally g_aiTally;
