// The picture in half blocks: the terminal host's own way to draw the
// 256-colour picture, cheap enough for every frame.
//
// In:  the scanned-out RGB picture and the size of its place in cells.
// Out: cells, each the upper half block in the colour of its top half on the
//      colour of its bottom half (a space where both are the same), for the
//      cell renderer to send as a diff.
// Each half cell takes the mean of the picture's pixels under it, so thin
// lines and letters keep their weight instead of flickering in and out as
// they would with nearest pixels.
#pragma once

#include "platform/display.h"
#include "platform/host/terminal/cell_renderer.h"
#include "platform/host/terminal/term_colour.h"

namespace pc::host {

void draw_half_blocks(const Picture& picture, int cols, int rows, ColourDepth depth, CellGrid& out);

}  // namespace pc::host
