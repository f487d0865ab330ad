// Video memory: cells of the display, 1-based columns and rows, and the text
// cursor. The compose step and the panels drawn over the view (help, charts,
// forms) write it; commands change the design through document.h instead.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessora::video {

// Display rows in use.
int Rows();
uint8_t Char(int col, int row);
uint8_t Attr(int col, int row);
// The cell's character and attribute bytes (2 bytes), for copying rows.
uint8_t* CellBytes(int col, int row);
void Put(int col, int row, uint8_t ch, uint8_t attr);
void PutAttr(int col, int row, uint8_t attr);
// Code page 437 text from the cell on; cut at column 80.
void Write(int col, int row, std::string_view cp437, uint8_t attr);
void Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr);

void SetCursor(int col, int row);
int CursorCol();
int CursorRow();
void HideCursor();
void ShowCursor();
bool CursorHidden();

// Shows video memory on the console now.
void Refresh();

}  // namespace tessora::video
