#pragma once
// The widget lives with the toolkit, where the in-game options use it too.
#include "ui/widgets/LabelledControl.h"
