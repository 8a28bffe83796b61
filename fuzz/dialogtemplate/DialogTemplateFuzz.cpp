// Dialog templates from arbitrary bytes: a parse either fails or gives values inside their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/DialogTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlatformDialogTemplate t;
  if (!ParsePlatformDialogTemplate(reinterpret_cast<const char*>(data), size, &t, nullptr)) {
    // A failed parse must leave the template empty, with zero width and no controls.
    if (t.width != 0 || !t.controls.empty()) std::abort();
    return 0;
  }
  if (t.width < 1 || t.width > kDialogMaxSide || t.height < 1 || t.height > kDialogMaxSide) std::abort();
  if (t.controls.size() > static_cast<size_t>(kDialogMaxControls)) std::abort();
  for (const PlatformDialogControl& c : t.controls) {
    if (c.x < 0 || c.y < 0 || c.width < 1 || c.height < 1) std::abort();
    // Each control must lie wholly inside the dialog, so a control at x 90 and 20 wide in a dialog
    // 100 wide aborts.
    if (c.x + c.width > t.width || c.y + c.height > t.height) std::abort();
    if (c.text.size() > static_cast<size_t>(kDialogMaxText)) std::abort();
    // Only edit controls are checked for an input limit, which must lie between 1 and the maximum.
    if (c.kind == kDialogEdit && (c.limit < 1 || c.limit > kDialogMaxEditLimit)) std::abort();
  }
  return 0;
}
