#pragma once
// The engine floor's page: one line of text in the root, so that it paints, and nothing else.
inline constexpr char kFloorPage[] =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"UTF-8\"><title>Quillory</title></head>"
    "<body><div id=\"root\"><p>Quillory</p></div></body></html>";

// The size of the program's main window.
inline constexpr int kFloorWidth = 1160;
inline constexpr int kFloorHeight = 800;
