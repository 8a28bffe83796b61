// The recipes of the game's controls and panels: buttons in their four states, check boxes, sliders,
// message boxes and their headers, dialogs, bars, tabs, plates, meters, signs, banners and stamps.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/artgen/Pictograms.h"
#include "tools/artgen/Placeholders.h"
#include "tools/artgen/Recipes.h"

using namespace style;

namespace {

// A button's colour by its meaning: go (green), stop (red), the rest blue.
ArtRgb ButtonColour(const std::string& label) {
  static const char* const kGo[] = {"OK", "YES", "PLAY", "CONTINUE", "ACCEPT", "NEW", "NEXT", "SUBMIT", "SEND",
                                    "RESUME", "CAREER", "CASUAL", "NEW-GAME", "PLAY-CASUAL"};
  static const char* const kStop[] = {"NO", "CANCEL", "EXIT", "QUIT", "DELETE", "REJECT", "NO-THANKS", "CLOSE",
                                      "QUIT-TO-DESKTOP", "QUIT-TO-TITLE", "QUIT-TO-MAP", "CLEAR-RECORDS", "FAIL"};
  for (const char* k : kGo)
    if (label == k) return kButtonGo;
  for (const char* k : kStop)
    if (label == k) return kButtonStop;
  if (label.find("LOCKED") != std::string::npos) return kButtonOff;
  return kButton;
}

// A button's fill in its state: 1 normal, 2 pressed (darker, sunk), 3 disabled (grey), 4 hover (lighter,
// gold rim).
struct FaceLook {
  ArtRgb fill, border;
  double border_width, shadow, sink;
};
FaceLook FaceFor(int frame, ArtRgb colour) {
  switch (frame) {
    case 2:
      return {Darker(colour, 0.22), Darker(colour, 0.6), 1.8, 0, 1.5};
    case 3:
      return {Grey(colour), ArtRgb{130, 130, 136}, 1.6, 2, 0};
    case 4:
      return {Lighter(colour, 0.3), kGold, 2.6, 2.5, 0};
    default:
      return {colour, Darker(colour, 0.5), 1.8, 2.5, 0};
  }
}

// The inner height of a button's face in a frame: what its content has room for.
double FaceInnerHeight(const FaceLook& f, double cw, double ch) {
  const double shadow = std::min(f.shadow, std::min(cw, ch) / 10);
  const double bw = std::min(f.border_width, std::min(cw, ch) / 6);
  return ch - 3 - shadow - 2 * bw;
}

// The face of a button of any size; returns the inner rectangle its content goes in.
void ButtonFace(ArtCanvas& c, int frame, ArtRgb colour, double* x, double* y, double* w, double* h) {
  const FaceLook f = FaceFor(frame, colour);
  const double cw = c.Width(), ch = c.Height();
  const double shadow = std::min(f.shadow, std::min(cw, ch) / 10);
  const double r = std::min(10.0, std::min(cw, ch) * 0.3);
  const double bw = std::min(f.border_width, std::min(cw, ch) / 6);
  c.Panel(1 + f.sink, 1 + f.sink, cw - 3 - shadow * 0.8, ch - 3 - shadow, r, f.fill, f.border, bw, shadow);
  // A gloss over the upper half: the light falls from above.
  if (ch >= 16 && frame != 3) {
    c.RoundedRect(3 + f.sink + bw, 2 + f.sink + bw, cw - 7 - shadow - 2 * bw, (ch - shadow) * 0.42, r * 0.8);
    c.Fill(Lighter(f.fill, frame == 2 ? 0.08 : 0.2));
    cairo_new_path(c.cr());
  }
  *x = 1 + f.sink + bw;
  *y = 1 + f.sink + bw;
  *w = cw - 3 - shadow * 0.8 - 2 * bw;
  *h = FaceInnerHeight(f, cw, ch);
}

// A caption centred in a box, as large as fits up to most, with a dark rim so it reads on any face.
void Caption(ArtCanvas& c, const std::string& text, double x, double y, double w, double h, int frame, double most,
             ArtRgb ink = kTextLight, bool rim = true) {
  if (text.empty()) return;
  const double size = c.FitText(text, w - 6, h * 0.9, most, true, 6);
  const ArtRgb colour = frame == 3 ? Mix(ink, ArtRgb{236, 236, 238}, 0.7) : ink;
  c.Text(text, x + w / 2, y + h / 2, size, true, colour, ArtCanvas::kCentre, rim ? std::max(0.8, size * 0.09) : 0,
         Darker(frame == 3 ? kButtonOff : kInk, 0.1));
}

// Words a player reads for a label that is only a name ("QUITTOMAP" and the like are already spelled
// out in the manifest with dashes).
std::string Words(const std::string& label) { return CaptionOf(label); }

// A panel filling the canvas, with room for its shadow.
void FullPanel(ArtCanvas& c, ArtRgb fill, ArtRgb border, double radius, double borderWidth = 3, double shadow = 4) {
  c.Panel(1, 1, c.Width() - 2 - shadow * 0.7, c.Height() - 2 - shadow, radius, fill, border, borderWidth, shadow);
}

}  // namespace

bool DrawButton(ArtCanvas& c, const ArtRequest& r) {
  double x, y, w, h;
  const ArtRgb colour = ButtonColour(r.label);
  ButtonFace(c, r.frame, colour, &x, &y, &w, &h);
  if (r.label == "-" || r.label == "~") {
    // A face without caption: the game writes on it (the profile buttons).
    return true;
  }
  const bool locked = r.label.find("LOCKED") != std::string::npos;
  const std::string text = ButtonCaption(r.kind, r.label);
  if (locked) {
    Pictogram(c, "LOCK", x + h * 0.5, y + h / 2, h * 0.62);
    Caption(c, text, x + h * 0.8, y, w - h * 0.8, h, r.frame, kCaptionMax);
    return true;
  }
  // The normal face sets the caption's size, so that the pressed face (sunk, without its shadow, and so a
  // little taller inside) and the others write it alike.
  const double normalHeight = FaceInnerHeight(FaceFor(1, colour), c.Width(), c.Height());
  if (normalHeight < 16) {
    // A low button (a profile or About button): the caption may reach over the border, or it would be
    // too small to read.
    const double rim = (c.Height() - h) / 2 - 1;
    Caption(c, text, x, y - rim, w, h + 2 * rim, r.frame, (c.Height() - 2) * 0.62);
    return true;
  }
  Caption(c, text, x, y, w, h, r.frame, std::min(kCaptionMax + 6, normalHeight * 0.55));
  return true;
}

bool DrawActionButton(ArtCanvas& c, const ArtRequest& r) {
  double x, y, w, h;
  ButtonFace(c, r.frame, kButton, &x, &y, &w, &h);
  std::string icon = r.label;
  // A few actions say more than their names, and draw a pictogram of their own.
  for (const ActionCaption& a : kActionCaptions)
    if (r.label == a.label) icon = a.icon;
  const std::string text = ButtonCaption(r.kind, r.label);
  const double iconSize = std::min(h * 0.58, w * 0.5);
  // An action button is known by its pictogram: one whose name has none is an error, not a blank face.
  if (!Pictogram(c, icon, x + w / 2, y + iconSize / 2 + 2, iconSize)) return false;
  Caption(c, text, x + 1, y + iconSize + 1, w - 2, h - iconSize - 1, r.frame, 11.5);
  if (r.frame == 3) {
    c.RoundedRect(x, y, w, h, 6);
    c.Fill(ArtRgb{200, 200, 204}, 0.45);
    cairo_new_path(c.cr());
  }
  return true;
}

bool DrawCheckBox(ArtCanvas& c, const ArtRequest& r) {
  // Frame 1 empty, 2 ticked (a checked box shows its pressed frame), 3 disabled, 4 empty under the mouse.
  const double w = c.Width(), h = c.Height();
  const ArtRgb fill = r.frame == 3 ? ArtRgb{214, 214, 218} : kFlowerWhite;
  const ArtRgb border = r.frame == 4 ? kGold : r.frame == 3 ? ArtRgb{150, 150, 156} : kBorder;
  c.Panel(1, 1, w - 4, h - 4, 4, fill, border, r.frame == 4 ? 2.6 : 2.0, 2);
  if (r.frame == 2) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, w * 0.22, h * 0.5);
    cairo_line_to(cr, w * 0.42, h * 0.72);
    cairo_line_to(cr, w * 0.82, h * 0.2);
    c.Stroke(kInk, w * 0.2);
    c.Stroke(kPlayerMark, w * 0.12);
    cairo_new_path(cr);
  }
  return true;
}

bool DrawSlider(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width(), h = c.Height();
  if (r.frame == 2) {
    // The track.
    c.RoundedRect(1, 1, w - 3, h - 3, (h - 3) / 2);
    c.Solid(ArtRgb{90, 100, 120}, 1.4, 0.6);
    c.RoundedRect(3, h / 2 - 1, w - 7, 2, 1);
    c.Fill(ArtRgb{150, 160, 180});
    cairo_new_path(c.cr());
    return true;
  }
  // The knob: a rounded grip with three ridges.
  c.Panel(1, 1, w - 4, h - 4, 5, kButton, Darker(kButton, 0.5), 1.6, 2);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(c.cr(), w * 0.3, h / 2 + i * 4);
    cairo_line_to(c.cr(), w * 0.62, h / 2 + i * 4);
  }
  c.Stroke(Lighter(kButton, 0.6), 1.4);
  cairo_new_path(c.cr());
  return true;
}

bool DrawSwatch(ArtCanvas& c, const ArtRequest& r) {
  // A paint colour's button: a pot of the paint. "CHIP-" and a colour: the score boards' colour chips.
  static const char* const kNames[] = {"BROWN", "LIGHTBLUE", "PINK", "ORANGE", "RED", "YELLOW", "GREEN", "BLUE"};
  const bool chip = r.label.rfind("CHIP-", 0) == 0;
  std::string name = chip ? r.label.substr(5) : r.label;
  if (name == "BLUELIGHT") name = "LIGHTBLUE";
  if (name == "BLUEDARK") name = "BLUE";
  int index = -1;
  for (int i = 0; i < 8; ++i)
    if (name == kNames[i]) index = i;
  if (index < 0) return false;
  if (chip) {
    double x, y, w, h;
    ButtonFace(c, r.frame, r.frame == 3 ? Grey(kPaints[index]) : kPaints[index], &x, &y, &w, &h);
    Pictogram(c, "STAR", x + w / 2, y + h / 2, std::min(w, h) * 0.6);
    return true;
  }
  double x, y, w, h;
  ButtonFace(c, r.frame, ArtRgb{226, 222, 214}, &x, &y, &w, &h);
  // A paint pot of the colour, its lid off, a drip down the side.
  const ArtRgb paint = r.frame == 3 ? Grey(kPaints[index]) : kPaints[index];
  const double cx = x + w / 2, cy = y + h / 2 + 1, pw = std::min(w * 0.5, h * 0.9);
  c.RoundedRect(cx - pw / 2, cy - pw * 0.3, pw, pw * 0.7, 3);
  c.Solid(ArtRgb{200, 204, 212}, 1.4);
  c.Ellipse(cx, cy - pw * 0.3, pw / 2, pw * 0.16);
  c.Solid(paint, 1.4);
  c.RoundedRect(cx + pw * 0.1, cy - pw * 0.3, pw * 0.14, pw * 0.45, pw * 0.07);
  c.Solid(paint, 1.0);
  return true;
}

bool DrawWindowButton(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width(), h = c.Height();
  ArtRgb fill = r.label == "X" ? kButtonStop : kButton;
  if (r.frame == 2) fill = Darker(fill, 0.25);
  if (r.frame == 3) fill = Grey(fill);
  if (r.frame == 4) fill = Lighter(fill, 0.3);
  c.RoundedRect(0.5, 0.5, w - 1, h - 1, 2);
  c.Fill(fill);
  c.Stroke(kInk, 1.0);
  cairo_new_path(c.cr());
  cairo_t* cr = c.cr();
  if (r.label == "X") {
    cairo_move_to(cr, 3, 3);
    cairo_line_to(cr, w - 3, h - 3);
    cairo_move_to(cr, w - 3, 3);
    cairo_line_to(cr, 3, h - 3);
  } else {
    cairo_move_to(cr, 2.5, h - 3);
    cairo_line_to(cr, w - 2.5, h - 3);
  }
  c.Stroke(kTextLight, 1.4);
  cairo_new_path(cr);
  return true;
}

namespace {

// The header's ribbon banner, w wide and kHeaderRibbonRows high from (x, y); the game writes the header's
// words on it.
void HeaderRibbon(ArtCanvas& c, double x, double y, double w, ArtRgb colour) {
  const double h = kHeaderRibbonRows;
  cairo_save(c.cr());
  cairo_translate(c.cr(), x, y);
  c.Polygon({2, h * 0.3, 18, h * 0.3, 18, h - 6, 10, h - 12, 2, h - 6});
  c.Solid(Darker(colour, 0.25), 1.6);
  c.Polygon({w - 8, h * 0.3, w - 24, h * 0.3, w - 24, h - 6, w - 16, h - 12, w - 8, h - 6});
  c.Solid(Darker(colour, 0.25), 1.6);
  c.Panel(12, 2, w - 30, h - 10, 12, colour, Darker(colour, 0.45), 2.4, 3);
  cairo_restore(c.cr());
}

ArtRgb HeaderColour(int frame) { return frame == 2 ? kBorder : kAccent; }

}  // namespace

bool DrawMessageBox(ArtCanvas& c, const ArtRequest& r) {
  if (r.frame < 0 || r.frame >= kMessageBoxFrames) return false;
  // The OK boxes in the warm colours, the About box in blue; the header crowns the top, the body starts
  // 60 pixels down and the buttons sit near the bottom.
  const ArtRgb border = r.frame == 2 ? kBorder : kBorderWarm;
  FullPanel(c, kPanel, border, 22, 4, 5);
  const double w = c.Width(), h = c.Height();
  c.RoundedRect(18, 56, w - 40, h - 110, 10);
  c.Fill(Lighter(kPanelShade, 0.35));
  c.Stroke(Lighter(border, 0.5), 1.2);
  cairo_new_path(c.cr());
  // The header picture's ribbon where the layer puts that picture: a header given as text is written on
  // it, and a header picture covers it with its own.
  const ArtSize header = kHeaderSizes[kHeaderRibbonFrame];
  HeaderRibbon(c, c.Width() / 2 + kHeaderCentreDx - header.width / 2, kHeaderCentreY - header.height / 2,
               header.width, HeaderColour(kHeaderRibbonFrame));
  return true;
}

bool DrawHeader(ArtCanvas& c, const ArtRequest& r) {
  if (r.frame < 0 || r.frame >= kMessageBoxFrames) return false;
  HeaderRibbon(c, 0, 0, c.Width(), HeaderColour(r.frame));
  return true;
}

bool DrawDialog(ArtCanvas& c, const ArtRequest& r) {
  // LABEL: the title (or "-" for none), then "/X,Y,TEXT" captions whose left end stands at (X, Y) ("_" is
  // a blank), naming the dialog's controls.
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t slash = r.label.find('/', from);
    parts.push_back(r.label.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  const double w = c.Width(), h = c.Height();
  const double radius = std::min(22.0, std::min(w, h) / 6);
  FullPanel(c, kPanel, kBorder, radius, std::min(4.0, std::min(w, h) / 12), std::min(5.0, std::min(w, h) / 14));
  const std::string title = parts[0] == "-" ? "" : Words(parts[0]);
  if (!title.empty() && h >= 60) {
    // A title ribbon along the top.
    const double size = c.FitText(title, w - 60, 26, 24, true);
    const double tw = std::min(w - 30, c.TextWidth(title, size, true) + 40);
    c.Panel((w - tw) / 2, 8, tw, 34, 14, kAccent, Darker(kAccent, 0.45), 2.2, 2.5);
    c.Text(title, w / 2, 24, size, true, kTextLight, ArtCanvas::kCentre, 1.2, Darker(kAccent, 0.6));
  } else if (!title.empty()) {
    const double size = c.FitText(title, w - 16, h - 14, 22, true);
    c.Text(title, w / 2, h / 2 - 1, size, true, kBorder);
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    int x = 0, y = 0, used = 0;
    if (std::sscanf(parts[i].c_str(), "%d,%d,%n", &x, &y, &used) != 2 || used <= 0) return false;
    std::string text = Words(parts[i].substr(static_cast<size_t>(used)));
    // Within the box the screens keep free for it: 12 pixels a letter, 14 rows high.
    const double room = (parts[i].size() - used) * 12.0 - 2;
    const double size = c.FitText(text, room, 13, 14, false);
    c.Text(text, x, y, size, false, kText, ArtCanvas::kLeft);
  }
  return true;
}

bool DrawTipBox(ArtCanvas& c, const ArtRequest& r) {
  // A panel whose pointer leans the way of the frame's keypad direction (5: none).
  const double w = c.Width(), h = c.Height(), m = 26;
  const int d = r.frame;
  const int col = (d - 1) % 3, row = (d - 1) / 3;  // col 0 left .. 2 right; row 0 bottom .. 2 top
  const double px = col == 0 ? 4 : col == 2 ? w - 6 : w / 2, py = row == 0 ? h - 6 : row == 2 ? 4 : h / 2;
  const double x0 = m, y0 = m, x1 = w - m - 6, y1 = h - m - 6;
  const double bx = std::clamp(px, x0 + 30, x1 - 30), by = std::clamp(py, y0 + 24, y1 - 24);
  if (d != 5 && d >= 1 && d <= 9) {
    const bool horizontal = row == 1;
    const double half = 14;
    c.Polygon(horizontal ? std::vector<double>{bx, by - half, bx, by + half, px, py}
                         : std::vector<double>{bx - half, by, bx + half, by, px, py});
    c.Solid(kBorder, 3.0);
  }
  c.Panel(x0, y0, x1 - x0, y1 - y0, 18, kPanel, kBorder, 4, 5);
  return true;
}

bool DrawPanel(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width(), h = c.Height();
  const double radius = std::min(14.0, std::min(w, h) / 4);
  if (r.label == "GOALS") {
    // A strip the goals' text is written on, clear enough to read against the map.
    c.Panel(1, 1, w - 3, h - 4, radius, ArtRgb{44, 70, 108}, kGold, 1.6, 2);
    return true;
  }
  if (r.label == "WORKING") {
    FullPanel(c, kPanel, kBorder, radius, 3, 4);
    return true;
  }
  if (r.label == "HINT") {
    // A hint's bubble: a light bulb and a pointer, the frame's number picking the pointer's side.
    FullPanel(c, ArtRgb{255, 250, 214}, kAccent, radius, 2.5, 3);
    Pictogram(c, "BADGE", h * 0.5, h / 2 - 1, h * 0.55);
    c.Text("?", h * 0.5, h / 2 - 1, h * 0.4, true, kTextLight, ArtCanvas::kCentre, 1.2, Darker(kGold, 0.5));
    for (int i = 0; i < 3; ++i) {
      c.RoundedRect(h * 0.95, h * (0.3 + 0.16 * i), (w - h * 1.3) * (i == 2 ? 0.6 : 1.0), 4, 2);
      c.Fill(Lighter(kAccent, 0.45));
      cairo_new_path(c.cr());
    }
    return true;
  }
  if (r.label == "FRAME") {
    // The frame of the plot's bar menus, blitted onto the menu plate (1002 x 120) with its centre at
    // (589, 61): a rim round everything the menus write and show right of the menu's picture (which ends
    // at x 116): the lines of costs, every row of buttons (from x 302 to 998 of the plate) and the
    // description. Its top runs between the title (down to y 11) and the first line (from y 23), and
    // steps down under the play screen's Menu and Help buttons, which reach over the plate's top right
    // (x 828 on, down to y 21); its right side stands right of the plot menu's last button.
    cairo_t* cr = c.cr();
    cairo_translate(cr, w / 2 - 589.0, h / 2 - 61.0);
    const double left = 119.5, right = 999.5, top = 15.5, step = 24.5, bottom = 117, corner = 8;
    cairo_new_path(cr);
    cairo_arc(cr, left + corner, top + corner, corner, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, 804, top);
    cairo_curve_to(cr, 813, top, 813, step, 822, step);
    cairo_arc(cr, right - corner, step + corner, corner, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, right - corner, bottom - corner, corner, 0, 0.5 * M_PI);
    cairo_arc(cr, left + corner, bottom - corner, corner, 0.5 * M_PI, M_PI);
    cairo_close_path(cr);
    c.Stroke(kInk, 3.4);
    c.Stroke(kGold, 1.8);
    cairo_new_path(cr);
    return true;
  }
  FullPanel(c, r.label == "DARK" ? kBar : kPanel, r.label == "DARK" ? kGold : kBorder, radius,
            std::min(3.0, std::min(w, h) / 10), std::min(4.0, std::min(w, h) / 12));
  return true;
}

bool DrawBar(ArtCanvas& c, const ArtRequest& r) {
  // The profile list's rows (frame 4 lighter: the chosen one), the text fields (frame 2 focused) and the
  // fills of the bar's meters.
  const double w = c.Width(), h = c.Height();
  if (r.label == "EDIT") {
    c.Panel(1, 1, w - 3, h - 4, 6, kFlowerWhite, r.frame == 2 ? kGold : kBorder, r.frame == 2 ? 2.6 : 2.0, 2);
    return true;
  }
  if (r.label == "FILL") {
    c.RoundedRect(0.5, 0.5, w - 1, h - 1, std::min(4.0, h / 3));
    c.Solid(kMoney, 1.0, 0.8);
    c.RoundedRect(2, 2, w - 4, h * 0.35, h * 0.15);
    c.Fill(Lighter(kMoney, 0.4));
    cairo_new_path(c.cr());
    return true;
  }
  const ArtRgb base = r.label == "ORANGE" ? kAccent : ArtRgb{244, 240, 232};
  const ArtRgb fill = r.frame == 4 ? Lighter(base, 0.35) : r.frame == 2 ? Darker(base, 0.12) : base;
  c.Panel(1, 1, w - 3, h - 4, std::min(10.0, h / 3), fill, Darker(base, 0.45), 1.8, 2);
  return true;
}

bool DrawBanner(ArtCanvas& c, const ArtRequest& r) {
  // A title ribbon: the screen's name in the title face.
  const double w = c.Width(), h = c.Height();
  const std::string text = Words(r.label);
  c.Polygon({2, h * 0.25, w * 0.14, h * 0.25, w * 0.14, h - 6, w * 0.08, h * 0.7, 2, h - 6});
  c.Solid(Darker(kAccent, 0.3), 1.8);
  c.Polygon({w - 6, h * 0.25, w * 0.86 - 4, h * 0.25, w * 0.86 - 4, h - 6, w * 0.92 - 4, h * 0.7, w - 6, h - 6});
  c.Solid(Darker(kAccent, 0.3), 1.8);
  c.Panel(w * 0.08, 3, w * 0.84 - 4, h * 0.74, h * 0.2, kAccent, Darker(kAccent, 0.5), 2.6, 3);
  const double size = c.FitText(text, w * 0.74, h * 0.5, h * 0.5, true);
  c.Text(text, w / 2 - 2, 3 + h * 0.37, size, true, kTextLight, ArtCanvas::kCentre, size * 0.08, Darker(kAccent, 0.6));
  return true;
}

namespace {

// A stamp of w x h from the canvas origin: a rounded plate in the label's colour with its word on it.
void Stamp(ArtCanvas& c, const ArtRequest& r, double w, double h) {
  ArtRgb colour = kButtonOff;
  if (r.label == "OPEN") colour = kBorder;
  if (r.label == "PASSED") colour = kButtonGo;
  if (r.label == "PERFECT") colour = kGold;
  c.Panel(2, 2, w - 6, h - 6, h * 0.3, Lighter(colour, 0.75), colour, 2.4, 2);
  std::string text = Words(r.label);
  if (r.label == "PERFECT") {
    c.Star(h * 0.45, h / 2 - 1, h * 0.3, h * 0.13, 5);
    c.Solid(kGold, 1.0);
  }
  const double size = c.FitText(text, w - h * 1.1, h - 8, h * 0.55, true);
  c.Text(text, w / 2 + (r.label == "PERFECT" ? h * 0.25 : 0), h / 2 - 1, size, true, Darker(colour, 0.45));
}

}  // namespace

bool DrawStamp(ArtCanvas& c, const ArtRequest& r) {
  Stamp(c, r, c.Width(), c.Height());
  return true;
}

bool DrawBadge(ArtCanvas& c, const ArtRequest& r) {
  // The stamp on the right half of the picture, the left half clear: the game centres this picture where
  // the line of text beside it ends, so the stamp follows the line instead of lying over its end.
  const double half = std::floor(c.Width() / 2.0);
  cairo_save(c.cr());
  cairo_translate(c.cr(), half, 0);
  Stamp(c, r, c.Width() - half, c.Height());
  cairo_restore(c.cr());
  return true;
}

bool DrawNamePlate(ArtCanvas& c, const ArtRequest& r) {
  // A plate with a name on it ("~" or "_": a plain plate the game writes on).
  const double w = c.Width(), h = c.Height();
  c.Panel(1, 1, w - 4, h - 4, h * 0.3, ArtRgb{250, 244, 226}, kTrunk, 1.8, 2);
  if (r.label == "~" || r.label == "_" || r.label == "-") return true;
  std::string label = r.label;
  for (size_t at = label.find('#'); at != std::string::npos; at = label.find('#'))
    label.replace(at, 1, std::to_string(r.frame + 1));
  const std::string text = Words(label);
  const double size = c.FitText(text, w - 12, h - 8, h * 0.6, true);
  c.Text(text, w / 2 - 1, h / 2 - 1, size, true, kTrunk);
  return true;
}

bool DrawSign(ArtCanvas& c, const ArtRequest& r) {
  // The level signs' banners: LABEL their words ("#" stands for the frame number).
  std::string label = r.label;
  for (size_t at = label.find('#'); at != std::string::npos; at = label.find('#'))
    label.replace(at, 1, std::to_string(r.frame));
  const double w = c.Width(), h = c.Height();
  ArtRgb colour = kBorder;
  if (r.label == "LEVEL-FAILED") colour = kButtonStop;
  if (r.label == "LEVEL-PASSED" || r.label == "TUTORIAL-DONE" || r.label == "THE-END") colour = kButtonGo;
  if (r.label.rfind("A-GIFT", 0) == 0 || r.label == "RATE-THE-CITY") colour = kAccent;
  c.Panel(2, 2, w - 7, h - 7, std::min(h * 0.35, 18.0), colour, Darker(colour, 0.5), 2.6, 3);
  const std::string text = Words(label);
  const double size = c.FitText(text, w - 30, h * 0.62, std::min(34.0, h * 0.62), true);
  c.Text(text, w / 2 - 2, h / 2 - 2, size, true, kTextLight, ArtCanvas::kCentre, size * 0.07, Darker(colour, 0.6));
  return true;
}

bool DrawBubble(ArtCanvas& c, const ArtRequest& r) {
  // A speech bubble beside its speaker: the frame's centre is the speaker's place; the bubble fills the
  // left part of the frame up to 55 pixels before that centre, its tail pointing at the speaker.
  const double w = c.Width(), h = c.Height();
  const double panel = w / 2 - 55;
  if (panel < 16) return false;
  c.Polygon({panel - 18, h * 0.55, panel + 12, h * 0.62, panel - 8, h * 0.8});
  c.Solid(kFlowerWhite, 2.0);
  c.Panel(1, 1, panel - 4, h - 5, std::min(18.0, h / 4), kFlowerWhite, Darker(kBorder, 0.2), 2.2, 3);
  (void)r;
  return true;
}

bool DrawTab(ArtCanvas& c, const ArtRequest& r) {
  // The bar's tabs: 2 normal, 3 under the mouse, 4 open (joined to the plate below); a symbol of the
  // resource the tab opens (the game writes the tab's numbers beside it).
  const double w = c.Width(), h = c.Height();
  ArtRgb fill = kBarLight;
  if (r.frame == 3) fill = Lighter(kBarLight, 0.25);
  if (r.frame == 4) fill = kBar;
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  const double rr = 12;
  cairo_move_to(cr, 2, h);
  cairo_line_to(cr, 2, rr + 2);
  cairo_arc(cr, 2 + rr, 2 + rr, rr, M_PI, 1.5 * M_PI);
  cairo_line_to(cr, w - 3 - rr, 2);
  cairo_arc(cr, w - 3 - rr, 2 + rr, rr, 1.5 * M_PI, 2 * M_PI);
  cairo_line_to(cr, w - 3, h);
  cairo_close_path(cr);
  c.LitFill(fill, 0.6);
  c.Stroke(r.frame == 3 ? kGold : Darker(kBar, 0.5), 2.0);
  cairo_new_path(cr);
  Pictogram(c, r.label, 22, h / 2 + 1, std::min(28.0, h * 0.66));
  return true;
}

bool DrawPlate(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width(), h = c.Height();
  if (r.label == "ICON") {
    // The frame a menu's picture sits in.
    c.Panel(1, 1, w - 4, h - 4, 12, ArtRgb{236, 240, 246}, kGold, 3, 2);
    return true;
  }
  // The bar's plate behind an open menu: dark blue, a gold rule along its top edge.
  c.RoundedRect(1, 1, w - 2, h + 20, 16);
  c.LitFill(kBar, 0.4);
  c.Stroke(Darker(kBar, 0.5), 2.0);
  cairo_new_path(c.cr());
  cairo_move_to(c.cr(), 14, 3);
  cairo_line_to(c.cr(), w - 14, 3);
  c.Stroke(kGold, 2.0);
  cairo_new_path(c.cr());
  return true;
}

bool DrawMeter(ArtCanvas& c, const ArtRequest& r) {
  // The deadline meter of the top bar: 1 the frame, 2, 4 and 5 the bar in green, yellow and red, 3 the
  // expert notch.
  const double w = c.Width(), h = c.Height();
  switch (r.frame) {
    case 1:
      c.RoundedRect(1, 1, w - 2, h - 2, h / 2 - 1);
      c.Solid(ArtRgb{30, 36, 50}, 1.6, 0.4);
      c.RoundedRect(1.5, 1.5, w - 3, h - 3, h / 2 - 1.5);
      c.Stroke(kGold, 1.2);
      cairo_new_path(c.cr());
      return true;
    case 3:
      c.RoundedRect(0, 0, w, h, 1);
      c.Fill(kFlowerWhite);
      cairo_new_path(c.cr());
      return true;
    default: {
      const ArtRgb colour = r.frame == 2 ? kMoney : r.frame == 4 ? kFlowerYellow : kAlert;
      c.RoundedRect(0, 0, w, h, h / 2);
      c.LitFill(colour, 1.0);
      cairo_new_path(c.cr());
      c.RoundedRect(2, 1, w - 4, h * 0.35, h / 4);
      c.Fill(Lighter(colour, 0.45));
      cairo_new_path(c.cr());
      return true;
    }
  }
}

bool DrawBarMeter(ArtCanvas& c, const ArtRequest& r) {
  // A meter of the bar: frame 1 its fill (clipped by the game as the job goes), frame 2 its frame with the
  // symbol of what it measures.
  const double w = c.Width(), h = c.Height();
  ArtRgb colour = kMoney;
  if (r.label == "MATERIALS") colour = kBrick;
  if (r.label == "WORKERS" || r.label == "BLUEPRINTS") colour = kBorder;
  if (r.frame == 1) {
    c.RoundedRect(1, 1, w - 2, h - 2, std::min(6.0, h / 3));
    c.LitFill(colour, 1.0);
    cairo_new_path(c.cr());
    c.RoundedRect(3, 2, w - 6, h * 0.3, h * 0.15);
    c.Fill(Lighter(colour, 0.4));
    cairo_new_path(c.cr());
    return true;
  }
  c.Panel(1, 1, w - 3, h - 4, std::min(10.0, h / 3), ArtRgb{28, 40, 62}, kGold, 1.8, 2);
  const std::string icon = r.label == "~" ? "" : r.label;
  if (!icon.empty()) Pictogram(c, icon, h * 0.55, h / 2 - 1, h * 0.7);
  return true;
}

bool DrawJobMeter(ArtCanvas& c, const ArtRequest& r) {
  // The small meter over a plot whose job runs: frame 1 the frame, frame 2 the fill.
  const double w = c.Width(), h = c.Height();
  if (r.frame == 1) {
    c.RoundedRect(0.5, 0.5, w - 1, h - 1, h / 2 - 0.5);
    c.Fill(ArtRgb{32, 36, 48});
    c.Stroke(kFlowerWhite, 1.0);
    cairo_new_path(c.cr());
    return true;
  }
  static const struct {
    const char* job;
    ArtRgb colour;
  } kJobs[] = {{"REPAIR", {236, 140, 50}}, {"UPGRADE", {246, 198, 60}}, {"CONSTRUCT", {226, 176, 60}},
               {"DEMOLISH", {214, 74, 62}}, {"INSPECT", {90, 160, 220}}, {"PAINT", {200, 110, 200}},
               {"LANDSCAPE", {110, 190, 90}}, {"CLEAN", {120, 200, 210}}, {"ASSIGN", {150, 130, 220}},
               {"RESTORE", {236, 170, 110}}, {"WATER", {76, 156, 214}}, {"UTILITYCO", {246, 214, 70}},
               {"MEDIC", {236, 90, 90}}};
  ArtRgb colour = kMoney;
  for (const auto& j : kJobs)
    if (r.label == j.job) colour = j.colour;
  c.RoundedRect(0, 0, w, h, h / 2);
  c.LitFill(colour, 1.0);
  cairo_new_path(c.cr());
  return true;
}

bool DrawStrip(ArtCanvas& c, const ArtRequest& r) {
  // The top bar's strip: a dark band shading down, a gold rule along its foot.
  const double w = c.Width(), h = c.Height();
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, kBarLight.r / 255.0, kBarLight.g / 255.0, kBarLight.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, kBar.r / 255.0, kBar.g / 255.0, kBar.b / 255.0);
  c.RoundedRect(0, -10, w, h + 8, 10);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
  cairo_move_to(c.cr(), 6, h - 2);
  cairo_line_to(c.cr(), w - 6, h - 2);
  c.Stroke(kGold, 2.0);
  cairo_new_path(c.cr());
  (void)r;
  return true;
}

bool DrawWordmark(ArtCanvas& c, const ArtRequest& r) {
  // The game's name on the title (LOGO), and the edition's tag beside it (TAG).
  const double w = c.Width(), h = c.Height();
  if (r.label == "TAG") {
    c.Panel(2, 2, w - 7, h - 7, h * 0.4, kAccent, Darker(kAccent, 0.5), 2.2, 3);
    const double size = c.FitText("Framewick Edition", w - 20, h * 0.5, h * 0.45, true);
    c.Text("Framewick Edition", w / 2 - 2, h / 2 - 2, size, true, kTextLight, ArtCanvas::kCentre, 1.0,
           Darker(kAccent, 0.6));
    return true;
  }
  c.Panel(4, 4, w - 12, h - 14, 26, ArtRgb{255, 250, 236}, kBorder, 4, 5);
  // A row of little roofs along the top, in the paint colours.
  for (int i = 0; i < 7; ++i) {
    const double x = w * 0.2 + i * w * 0.1;
    c.Polygon({x - 14, 22, x, 8, x + 14, 22});
    c.Solid(kPaints[(i * 3) % 8], 1.6);
  }
  const double size = c.FitText("Tycorama", w - 60, h * 0.5, h * 0.55, true);
  c.Text("Tycorama", w / 2 - 3, h * 0.56, size, true, kAccent, ArtCanvas::kCentre, size * 0.06, Darker(kBorder, 0.4));
  return true;
}

bool DrawBlank(ArtCanvas&, const ArtRequest&) { return true; }

bool DrawMaterials(ArtCanvas& c, const ArtRequest& r) {
  // A materials order: more bricks the bigger the order (MATn), a sale tag on the discounted ones (SALEn).
  double x, y, w, h;
  ButtonFace(c, r.frame, ArtRgb{214, 150, 110}, &x, &y, &w, &h);
  const int n = std::clamp(LabelNumber(r.label), 1, 6);
  const int stacks = (n + 1) / 2;
  for (int i = 0; i < stacks; ++i)
    Pictogram(c, "MATERIALS", x + w * (i + 0.5) / stacks, y + h * 0.52, std::min(h * (0.5 + 0.08 * n), w / stacks * 1.1));
  if (r.label.rfind("SALE", 0) == 0) {
    c.Polygon({x + w - 22, y, x + w, y, x + w, y + 14, x + w - 11, y + 20, x + w - 22, y + 14});
    c.Solid(kAlert, 1.2);
    c.Text("%", x + w - 11, y + 8, 11, true, kTextLight);
  }
  if (r.frame == 3) {
    c.RoundedRect(x, y, w, h, 6);
    c.Fill(ArtRgb{200, 200, 204}, 0.45);
    cairo_new_path(c.cr());
  }
  return true;
}

bool DrawHire(ArtCanvas& c, const ArtRequest& r) {
  // Hiring workers: one, two or three hard hats (HIREn), a sale tag on the discounted ones (HALFn).
  double x, y, w, h;
  ButtonFace(c, r.frame, ArtRgb{236, 186, 70}, &x, &y, &w, &h);
  const int n = std::clamp(LabelNumber(r.label), 1, 3);
  for (int i = 0; i < n; ++i) Pictogram(c, "PERSON", x + w * (i + 0.5) / (n + 0.6) + 6, y + h * 0.55, h * 0.72);
  for (int i = 0; i < n; ++i) Pictogram(c, "WORKERS", x + w * (i + 0.5) / (n + 0.6) + 6, y + h * 0.3, h * 0.38);
  if (r.label.rfind("HALF", 0) == 0) {
    c.Polygon({x + w - 22, y, x + w, y, x + w, y + 14, x + w - 11, y + 20, x + w - 22, y + 14});
    c.Solid(kAlert, 1.2);
    c.Text("%", x + w - 11, y + 8, 11, true, kTextLight);
  }
  if (r.frame == 3) {
    c.RoundedRect(x, y, w, h, 6);
    c.Fill(ArtRgb{200, 200, 204}, 0.45);
    cairo_new_path(c.cr());
  }
  return true;
}

bool DrawMail(ArtCanvas& c, const ArtRequest& r) {
  // A card of the mail: LUCKET, PURSEHALL or ROYALTYCHECK. With "-ZOOM" frames 1..30 the card grows out
  // of its house to full size; otherwise frame 1 the blank card, frame 2 the card the text is written on.
  const bool zoom = r.label.size() > 5 && r.label.compare(r.label.size() - 5, 5, "-ZOOM") == 0;
  const std::string which = zoom ? r.label.substr(0, r.label.size() - 5) : r.label;
  const double W = c.Width(), H = c.Height();
  const double scale = zoom ? 0.12 + 0.88 * Progress(r) : 1.0;
  const double w = (W - 8) * scale, h = (H - 8) * scale, x = (W - w) / 2 - 2, y = (H - h) / 2 - 2;
  ArtRgb paper = ArtRgb{252, 244, 214}, edge = kGold;
  std::string symbol = "LUCKET";
  if (which == "PURSEHALL") paper = ArtRgb{240, 232, 252}, edge = ArtRgb{150, 110, 200}, symbol = "PURSEHALL";
  if (which == "ROYALTYCHECK") paper = ArtRgb{226, 246, 224}, edge = kMoney, symbol = "ROYALTYCHECK";
  c.Panel(x, y, w, h, std::max(3.0, 16 * scale), paper, edge, std::max(1.5, 4 * scale), std::max(1.0, 4 * scale));
  if (h > 30) {
    // The stamp in the corner, and a few ruled lines the card's text rests on.
    Pictogram(c, symbol, x + w - h * 0.22, y + h * 0.24, h * 0.3);
    if (!zoom && r.frame == 1) {
      for (int i = 0; i < 3; ++i) {
        c.RoundedRect(x + w * 0.08, y + h * (0.5 + 0.14 * i), w * 0.6, 1.5, 0);
        c.Fill(Lighter(edge, 0.4));
        cairo_new_path(c.cr());
      }
    }
  }
  return true;
}
