/*
 * Gives the session's log hook table its single definition.
 */
#include "net/SessionLog.h"

constinit SessionLogHooks g_sessionLog;
