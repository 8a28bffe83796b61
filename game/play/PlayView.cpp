/*
 * Holds the view that was set, and answers with a do-nothing base view otherwise.
 */
#include "game/play/PlayView.h"

namespace {

IPlayView* s_view = nullptr;
IPlayView s_headless;

}  // namespace

IPlayView& PlayView() { return s_view != nullptr ? *s_view : s_headless; }

void SetPlayView(IPlayView* view) { s_view = view; }
