/*
 * Builds a plain bar menu from its factory row. The name key and tab come from the row, and
 * Describe draws the background and the icon named by that key.
 */
#include "game/playui/BarMenuPending.h"

#include "game/playui/BarMenu.h"
#include "game/playui/BarMenuMgr.h"

namespace {

class CBarMenuPending final : public CBarMenu {
public:
  explicit CBarMenuPending(const BarMenuRow& row) : m_Row(row) {}
  const char* GetNameKey() const override { return m_Row.nameKey; }
  int GetTab() const override { return m_Row.tab; }
  bool Describe() override {
    DrawBackground();
    DrawIcon(GetNameKey(), 1);
    return true;
  }

private:
  // This is a reference, so the row must outlive the menu built from it.
  const BarMenuRow& m_Row;
};

}  // namespace

CBarMenu* CreateBarMenuPending(const BarMenuRow& row) { return new CBarMenuPending(row); }
