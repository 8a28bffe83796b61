#include "game/play/PlayView.h"

namespace {

IPlayView* s_view = nullptr;

}  // namespace

IPlayView& PlayView() { return s_view != nullptr ? *s_view : PlayScreenView(); }

void SetPlayView(IPlayView* view) { s_view = view; }
