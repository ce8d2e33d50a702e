#pragma once

#include <QPalette>

// The program's colours for the standard widgets under the Fusion style.
QPalette darkPalette();
