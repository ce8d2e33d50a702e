#pragma once

// Whether the keyboard is in a text field or text view of the program: typing there holds
// quiet mode back and keeps an edge-hovered side panel open a moment.
bool textHasFocus();
