// The base of the bar menus: a panel drawn onto the one shared plate picture ("GAME_BAR_MENUS_PLATES"
// frame 1, shown with its hot spot on screen point (512, 708)), a row of image buttons that post bar
// commands, optional meter sprites, and texts that describe the button under the cursor.
//
// What callers may rely on:
// - A menu owns no memory of its own: its buttons belong to the play screen's GUI manager and its meters
//   to the main sprite list; the menu removes both in Term.
// - Close and Term are safe on a menu that was never Init'ed or opened (a menu read from a saved game is
//   closed before it is opened).
// - Every drawing answers false and draws nothing for an empty text, a missing image set, a missing plate
//   or GUI manager, or a line number outside 1..5. Positions are plate coordinates.
// - Localised texts are data: they go through the checked formatter, so a template that does not fit its
//   values prints them literally instead of reading what is not there.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

class CPlot;
class CProperty;
class CSnapshotCursor;
class CZekFrameImage;
class CZekGuiCtrl;
class CZekGuiMgr;

// Where the plate's hot spot lies on the screen, and where the tab's plate frame is drawn under it.
constexpr int kBarMenuPlateX = 512;
constexpr int kBarMenuPlateY = 708;
constexpr int kBarTabPlateX = 512;
constexpr int kBarTabPlateY = 701;

// The text engine's layout flags the menus pass unchanged.
enum BarTextFlags : DWORD {
  kBarTextWrapped = 2053,       // top-left, wrapped, clipped
  kBarTextCentred = 2048,       // centred, clipped
  kBarTextOneLine = 3088,       // one line, centred
  kBarTextOneLineTop = 2065,    // one line, centred at the top
  kBarTextOneLineBottom = 2066, // one line, centred at the bottom
  kBarTextLeft = 1028,          // left
};

constexpr COLORREF kBarTextWhite = 0x00FFFFFF;
// A menu button's depth and control flags (hover with its sound; hover alone without the sound).
constexpr int32_t kBarButtonDepth = 10;
constexpr uint32_t kBarButtonFlags = 640;
constexpr uint32_t kBarButtonSilentFlags = 0x80;
// The row every bar menu centres its buttons on.
constexpr int kBarButtonRowY = 704;

class CBarMenu {
public:
  // The description rectangle a menu starts with.
  static constexpr int kDescX = 625;
  static constexpr int kDescWidth = 600;

  virtual ~CBarMenu() = default;

  // Id 0 is refused; otherwise Term, keep the id, CreateButtons, AttachMeters, the description
  // rectangle; false when a step fails.
  virtual bool Init(int id);
  // RemoveMeters, RemoveButtons, then Reset.
  virtual void Term();
  virtual void Reset();
  virtual const char* GetNameKey() const = 0;
  // 1 money, 2 workers, 3 materials, 4 blueprints, 5 plot; 0 for none.
  virtual int GetTab() const { return 0; }
  // Describe, then InvalidateArea.
  virtual bool Redraw();
  // Every frame while open: the hovered button and the refused click.
  virtual void UpdateHover();
  virtual bool OnCommand(int commandId);
  // Init again with the own id while the GUI manager keeps its hovered control; then the control under
  // the cursor (inside the bar's wide area) is the hovered one.
  virtual bool Rebuild();
  // A digest of what the menu's buttons and texts are made from: the selection, every plot's owner, model,
  // state, job and standing, the player's money, workers, materials, blueprints and orders. The manager
  // follows a change of it with FollowWorld. A menu whose buttons carry the player's own unfinished input
  // answers a constant, so nothing is made again under it.
  virtual uint64_t GetWatchedWorld() const;
  // The buttons made again for the world as it is now (meters stay as they run), the control under the
  // cursor taken as hovered again, and the panel redrawn; false when the buttons could not be made.
  virtual bool FollowWorld();
  virtual bool OnButtonHover(int id);
  virtual bool OnRefusedClick(int id);
  virtual bool Open() { return true; }
  virtual bool Close() { return true; }
  // Frame 2 of the plate set at (64, 65), then the frame of the named set at the same point.
  virtual bool DrawIcon(const char* imageSet, int frame);
  virtual bool DrawTitle(const char* text);
  virtual bool DrawBody(const char* text);
  virtual bool DrawNote(const char* text, bool small);
  virtual bool DrawDescription(const char* text);
  virtual bool DrawCaption(const char* text);
  virtual bool DrawLabelAt(const char* text, int x, int y);
  virtual bool DrawImage(const char* imageSet, int frame, int x, int y);
  virtual bool DrawTitleIn(const char* text, const RECT& rect);
  virtual bool DrawBodyIn(const char* text, const RECT& rect);
  virtual bool DrawTitleKey(const char* key);
  virtual bool DrawCaptionKey(const char* key);
  virtual bool DrawLabelAtKey(const char* key, int x, int y);
  // The id (4 bytes). Load reads it back (1..34, not 14) and resets the description rectangle.
  virtual bool Save(CSnapshotCursor& cursor) const;
  virtual bool Load(CSnapshotCursor& cursor);
  virtual bool CreateButtons() { return true; }
  // One image button whose control id and command are commandId (see the source for the steps).
  virtual bool AddButton(int commandId, int x, int y, const char* imageSet, bool disabled, bool noHoverSound,
                         int widen);
  virtual void RemoveButtons() {}
  virtual bool AttachMeters() { return true; }
  virtual void RemoveMeters() {}
  // The area (11,13)-(1013,133) of the menu tab's plate frame scaled onto the whole plate.
  virtual bool DrawBackground();
  virtual bool Describe();
  // Shows the plate on the screen at (512, 708).
  virtual bool InvalidateArea();
  // `upper` right-aligned across the button's top edge, `lower` centred just below it.
  virtual bool DrawButtonTexts(int buttonId, const char* upper, const char* lower);
  // Onto the plate in font "PRIMARY", opaque, outline 164, line spacing 25.
  virtual bool DrawText(const char* text, const RECT& rect, int size, DWORD flags, COLORREF colour);
  virtual bool DrawTextKey(const char* key, const RECT& rect, int size, DWORD flags, COLORREF colour);
  virtual bool DrawMeterFrame();
  virtual bool DrawResourceMeter(const char* name);
  virtual bool DrawPlotIcons();
  // The icon column of one plot (DrawPlotIcons gives it the selected one).
  bool DrawPlotIconsOf(const CPlot& plot);
  virtual bool RebuildButtons();
  // (x - width/2, 92)-(x + width/2, 108).
  virtual void SetDescRect(int x, int width);

  // Cost and requirement lines 1..5 (see the source for keys and icons). met picks the icon's frame.
  bool DrawCostMoney(int line, int amount, bool met, bool wide = false);
  bool DrawCostOffer(int line, int amount, bool met, bool wide = false);
  bool DrawCostWorkers(int line, int workers, bool met, bool wide = false);
  bool DrawCostMaterials(int line, int materials, bool met, bool wide = false);
  bool DrawNeedBlueprint(int line, int count, bool met, bool wide = false);
  bool DrawNeedHouses(int line, int houses, bool met, bool wide = false);
  bool DrawNeedWorkshop(int line, int value, bool met, bool wide = false);
  bool DrawNeedGardenCenter(int line, int value, bool met, bool wide = false);
  bool DrawNeedSawmill(int line, int value, bool met, bool wide = false);
  bool DrawNeedPermit(int line, int value, bool met, bool wide = false);
  bool DrawNeedPrime(int line, int value, bool met, bool wide = false);
  // The caller gives the icon's frame (1 met, 0 not).
  bool DrawNeedUnique(int line, int frame, bool wide = false);
  bool DrawLine(int line, const char* text, bool wide);
  bool DrawLabelAndMoney(int line, const char* label, int amount);
  bool DrawLabelKeyAndMoney(int line, const char* key, int amount);
  bool DrawLineTall(int line, const char* text, int extraWidth);
  bool DrawLineKey(int line, const char* key);

  // Shared queries.
  static CZekGuiMgr* GetPlayGui();
  static CPlot* GetSelectedPlot();
  static CProperty* GetSelectedProperty();
  static CZekFrameImage* GetPlates();
  static const char* GetActionName(int commandId);
  // Career only: a model button of the lock table below its first level, unless the level's goals ask for
  // the model.
  static bool IsLockedByLevel(int commandId);
  // True but for the Cost-Mart in career (all levels perfect first) and the landmarks the career asks for,
  // shown in career only, each from its level on or where the level's goals ask for it.
  static bool IsModelAvailable(int model);
  static bool IsAdvancedModel(int model);
  // The rectangles of cost line n (1..5): its text and its icon point; false outside 1..5.
  static bool GetLineRect(int line, bool wide, RECT* text, POINT* icon);

  int GetId() const { return m_nId; }
  int GetHoveredId() const { return m_nHoveredId; }
  const RECT& GetDescRect() const { return m_DescRect; }

protected:
  // The control under the cursor (inside the bar's wide area) becomes the hovered one, then OnButtonHover.
  void HoverAgain();
  // One cost line: the key (first when met, second when not) formatted with the text value, and the
  // icon "GAME_BAR_ICONS_<icon>" at the frame given.
  bool DrawNeedLine(int line, const char* key, const char* value, const char* icon, int frame, bool wide);
  bool DrawNeedLineInt(int line, const char* key, int value, const char* icon, int frame, bool wide);

  int32_t m_nId = 0;
  int32_t m_nHoveredId = 0;
  RECT m_DescRect{0, 0, 0, 0};

private:
  // The menu's own rules disabled these buttons when it added them. A button disabled since by someone
  // else (the tutorial holding it back) is not described: its rules' text would call it clickable.
  // As many as the GUI manager holds controls, so no added button goes unrecorded.
  static constexpr int kMaxRuleDisabled = 64;
  int32_t m_RuleDisabledIds[kMaxRuleDisabled] = {};
  int32_t m_nRuleDisabled = 0;
  bool IsRuleDisabled(int32_t id) const;
  bool IsHeldBack(const CZekGuiCtrl& control) const;
  // The id the description and the refused click take for the control under the cursor: 0 for none or
  // for a button held back.
  int DescribedId(const CZekGuiCtrl* control) const;
};
