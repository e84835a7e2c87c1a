/*
 * Computes where controls stand when a form is larger than its template. growingList picks the
 * first list box. grownPlace widens that list and any rectangle containing it, and shifts whatever
 * starts at or past its right or bottom edge. countLinePlace puts an 80 by 10 line under the list.
 */
#include "ui/list_growth.h"

#include <algorithm>

namespace qtv {

FormRect placeOf(const ControlTemplate& control) { return {control.x, control.y, control.width, control.height}; }

const ControlTemplate* growingList(const DialogTemplate& dialogTemplate) {
  const auto list = std::find_if(dialogTemplate.controls.begin(), dialogTemplate.controls.end(),
                                 [](const ControlTemplate& control) { return control.kind == ControlKind::ListBox; });
  return list == dialogTemplate.controls.end() ? nullptr : &*list;
}

FormRect grownPlace(FormRect place, FormRect list, int growWidth, int growHeight) {
  // Containment is inclusive, so the list itself and a frame sharing its edges both grow.
  const bool holdsList = place.x <= list.x && place.y <= list.y && place.x + place.width >= list.x + list.width &&
                         place.y + place.height >= list.y + list.height;
  if (holdsList) return {place.x, place.y, place.width + growWidth, place.height + growHeight};
  // With the list's right edge at 70 and a growth of 20, a control at x = 70 moves to 90, while
  // one at x = 60 stays.
  if (place.x >= list.x + list.width) place.x += growWidth;
  if (place.y >= list.y + list.height) place.y += growHeight;
  return place;
}

FormRect countLinePlace(const ControlTemplate& list) { return {list.x, list.y + list.height, 80, 10}; }

std::string selectedCountText(std::size_t selected, std::size_t offered) {
  return std::to_string(selected) + " of " + std::to_string(offered) + " selected";
}

}  // namespace qtv
