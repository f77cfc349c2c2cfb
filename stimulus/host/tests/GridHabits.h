// The habits of a person at the keyboard and the mouse on one kind of grid
// cell, played through the X server, and what the grid holds after each: the
// rows of the habit tables of both components.
#pragma once

#include <gtest/gtest.h>

#include <wx/grid.h>

#include "stimulus/host/tests/HostWindowKit.h"

namespace stimhost::windowtest {

using platform::ui::Grid;
using pwx::windowtest::ScreenPoint;

// One habit of a person on one kind of cell, and what the grid holds after it.
// `steps` are what the person does, in order: click, dclick, button (a click
// on the cell's button at its right end), click@R,C and button@R,C (another
// cell), arrow (the open list editor's arrow), type:TEXT, the keys Tab,
// S-Tab, Return, Escape, F2, Down, Up, Left, Right, Delete, Home, End,
// A-Down, Space, and on:WINDOW=STEP,STEP,... : the window WINDOW (open: the
// file dialog, picker: the signal picker) that the next steps open is
// answered with the keys and type: steps after the "=".
struct Habit {
  const char* kind;
  const char* habit;
  int grid;  // the control id of the grid
  int row, col;
  const char* steps;
  const char* text;  // the cell (row, col) afterwards
  int curRow, curCol;
  bool editing;
};

wxGrid& nativeGrid(Form& form, int id);
// The open in-place editor: the grid's child that holds the focus.
wxWindow* openEditor(Form& form, int id);
// The width of the open editor's text: a list editor's text field, or the editor.
int editorTextWidth(Form& form, int id);
// The right end of the open editor, where a list's arrow is.
ScreenPoint editorArrow(Form& form, int id);

// A person's entry of one cell: a click on it (again when the page held the
// cursor back the first time, as a person clicks again), the text typed, Return.
void enterCell(RealInput& in, Form& form, int grid, int row, int col, const std::string& text);

// Plays a habit's steps on its grid through the X server.
void play(RealInput& in, Form& form, const Habit& h);
// Plays the habit and checks the cell, the current cell and the editing state;
// a window the habit opens must have been answered.
void checkHabit(RealInput& in, Form& form, const Habit& h);

}  // namespace stimhost::windowtest
