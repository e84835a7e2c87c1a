#pragma once
// A form whose window is made larger than its template: the template's first list grows with
// the window, so more nodes show at once, and a count line under the list says how many of its
// items are selected. The Qt and the Windows dialogs lay their controls out by these rules.
#include <cstddef>
#include <string>

#include "dialog/dialog_facility.h"

namespace qtv {

// A control's place: its top left corner and its size, in pixels or in dialog units.
struct FormRect {
  int x, y, width, height;
  bool operator==(const FormRect&) const = default;
};

FormRect placeOf(const ControlTemplate& control);

// The list that grows: the template's first list box; nullptr when it has none.
const ControlTemplate* growingList(const DialogTemplate& dialogTemplate);

// Where a control that stands at `place` in the form at its template size stands when the
// window is `growWidth` x `growHeight` larger. The list (`list`, in the same units) grows by
// that much, and so does a frame around it; what lies wholly right of the list moves right,
// what lies wholly below it moves down; everything else keeps its place.
FormRect grownPlace(FormRect place, FormRect list, int growWidth, int growHeight);

// The count line of a list, in dialog units: under the list, from its left edge, one line of
// the dialog's font high.
FormRect countLinePlace(const ControlTemplate& list);

// "12 of 333 selected"
std::string selectedCountText(std::size_t selected, std::size_t offered);

}  // namespace qtv
