// The recipes of small pictures: the bar's and the plots' icons, the pop-up state icons, the top bar's
// icons and digits, arrows, flags, gifts, map markers, glows, effects and the people's faces.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tools/artgen/LevelNames.h"
#include "tools/artgen/Pictograms.h"
#include "tools/artgen/Recipes.h"

using namespace style;

namespace {

void Round(ArtCanvas& c, double cx, double cy, double r, ArtRgb fill, ArtRgb border, double width) {
  c.Ellipse(cx, cy, r, r);
  c.LitFill(fill, 0.7);
  c.Stroke(border, width);
  cairo_new_path(c.cr());
}

// The white-rimmed disc icons stand on, so they read on any ground.
void Disc(ArtCanvas& c, double cx, double cy, double r, ArtRgb fill) {
  c.Ellipse(cx, cy, r, r);
  c.Fill(kInk);
  cairo_new_path(c.cr());
  c.Ellipse(cx, cy, r - std::max(1.0, r * 0.08), r - std::max(1.0, r * 0.08));
  c.Fill(kFlowerWhite);
  cairo_new_path(c.cr());
  const double inner = r - std::max(2.0, r * 0.2);
  c.Ellipse(cx, cy, inner, inner);
  c.LitFill(fill, 0.8);
  cairo_new_path(c.cr());
}

// The name of the symbol a path's last folder names (".../ICONS/MONEY" gives MONEY), or the label.
std::string Subject(const ArtRequest& r) {
  if (r.label != "~" && r.label != "-" && !r.label.empty()) return r.label;
  const size_t slash = r.path.rfind('/');
  return slash == std::string::npos ? r.path : r.path.substr(slash + 1);
}

void Sparkle(ArtCanvas& c, double x, double y, double r, ArtRgb colour) {
  c.Star(x, y, r, r * 0.28, 4);
  c.Fill(colour);
  c.Stroke(Darker(colour, 0.4), std::max(0.6, r * 0.1));
  cairo_new_path(c.cr());
}

}  // namespace

bool DrawIcon(ArtCanvas& c, const ArtRequest& r) {
  // LABEL names the symbol. The bar's need icons: frame 1 plain, 2 the need is met (a green rim), 3 it
  // is not (a red rim); the count icons (UPGRADES) show as many marks as the frame says; GOALS: 1 an empty
  // box, 2 a ticked one; the animated ones (PRIME) sparkle by frame.
  const double w = c.Width(), h = c.Height(), s = std::min(w, h);
  const std::string what = Subject(r);
  if (what == "UPGRADES") {
    // One arrow per upgrade done, side by side.
    const int n = std::clamp(r.frame, 1, 4);
    for (int i = 0; i < n; ++i) {
      const double x = w * (i + 0.5) / n;
      Pictogram(c, "UPGRADES", x, h / 2, std::min(s * 0.95, w / n * 1.1));
    }
    return true;
  }
  if (what == "GOALS") {
    c.RoundedRect(1, 1, w - 2, h - 2, 2);
    c.Solid(kFlowerWhite, 1.2);
    if (r.frame == 2) Pictogram(c, "CHECK", w / 2, h / 2, s * 0.95);
    return true;
  }
  ArtRgb rim = kFlowerWhite;
  if (r.frame == 2) rim = kPlayerMark;
  if (r.frame == 3) rim = kAlert;
  const bool needIcon = r.path.find("BAR/ICONS") != std::string::npos && what != "UNIQUE";
  if (needIcon) {
    c.Ellipse(w / 2, h / 2, s / 2 - 0.5, s / 2 - 0.5);
    c.Fill(rim);
    cairo_new_path(c.cr());
  }
  std::string symbol = what;
  if (symbol == "DONATE") symbol = "HEART";
  if (symbol == "UNIQUE" && r.frame == 0) symbol = "UNIQUE";
  Pictogram(c, symbol, w / 2, h / 2, needIcon ? s * 0.8 : s * 0.95);
  if (what == "PRIME" && r.last > r.first) {
    // The shine travels round the star.
    const double a = Progress(r) * 2 * M_PI;
    Sparkle(c, w / 2 + std::cos(a) * s * 0.32, h / 2 + std::sin(a) * s * 0.32, s * 0.2, ArtRgb{255, 252, 230});
  }
  if (what == "UNIQUE" && r.frame >= 1) {
    for (int i = 0; i < r.frame; ++i) Sparkle(c, w * (0.2 + 0.3 * i), h * 0.18, s * 0.14, ArtRgb{255, 252, 230});
  }
  return true;
}

bool DrawMenuPicture(ArtCanvas& c, const ArtRequest& r) {
  // The picture of a bar menu: a medallion with the menu's symbol, and a small second symbol saying
  // what the menu does with it (build, hire, deliver, draft).
  static const struct {
    const char* menu;
    const char* main;
    const char* badge;
    ArtRgb ground;
  } kMenus[] = {
      {"MONEY", "MONEY", "", {226, 244, 214}},            {"WORKERS", "WORKERS", "", {250, 240, 200}},
      {"MATERIALS", "MATERIALS", "", {246, 226, 210}},    {"BLUEPRINTS", "BLUEPRINTS", "", {214, 230, 250}},
      {"BLUEPRINTSADVANCED", "BLUEPRINTS", "BUILDING", {214, 230, 250}},
      {"WORKERSHIRE", "WORKERS", "PLUS", {250, 240, 200}}, {"MATERIALSDELIVER", "TRUCK", "MATERIALS", {246, 226, 210}},
      {"BLUEPRINTDRAFT", "BLUEPRINTS", "PAINT", {214, 230, 250}},
      {"PLOT", "PLOT", "", {226, 244, 214}},              {"CONSTRUCTHOUSE", "HOUSES", "CRANE", {226, 244, 214}},
      {"CONSTRUCTHOUSEMORE", "HOUSES", "PLUS", {226, 244, 214}},
      {"CONSTRUCTBUILDING", "BUILDING", "CRANE", {236, 230, 220}},
      {"HOUSE", "HOUSES", "", {226, 244, 214}},           {"BUILDING", "BUILDING", "", {236, 230, 220}},
      {"JOBINPROGRESS", "WORKERS", "REPAIR", {250, 240, 200}},
      {"BUYHOUSE", "HOUSES", "COIN", {226, 244, 214}},    {"OFFER", "OFFER", "", {250, 236, 214}},
      {"TAX", "TAXES", "", {250, 230, 226}},              {"PAINT", "PAINT", "", {240, 230, 250}},
      {"CONSTRUCTPARK", "PARK", "CRANE", {220, 244, 214}}, {"CONSTRUCTSHOP", "SHOP", "CRANE", {250, 236, 214}},
      {"BLUEPRINTSPARKS", "BLUEPRINTS", "PARK", {214, 230, 250}},
      {"BLUEPRINTSSHOPS", "BLUEPRINTS", "SHOP", {214, 230, 250}},
      {"BLUEPRINTSHOUSES", "BLUEPRINTS", "HOUSES", {214, 230, 250}},
      {"PARK", "PARK", "", {220, 244, 214}},              {"SHOP", "SHOP", "", {250, 236, 214}},
      {"SERVICE", "SERVICE", "", {236, 230, 250}},        {"RESPOND", "RESPOND", "", {250, 226, 220}},
      {"BLUEPRINTSSERVICES", "BLUEPRINTS", "SERVICE", {214, 230, 250}},
      {"CONSTRUCTSERVICE", "SERVICE", "CRANE", {236, 230, 250}},
      {"CONSTRUCTHOTEL", "HOTEL", "CRANE", {240, 234, 250}},
  };
  const double w = c.Width(), h = c.Height();
  for (const auto& m : kMenus) {
    if (r.label != m.menu) continue;
    Disc(c, w / 2, h / 2, std::min(w, h) / 2 - 2, m.ground);
    Pictogram(c, m.main, w / 2 - (m.badge[0] ? 6 : 0), h / 2, std::min(w, h) * 0.56);
    if (m.badge[0]) {
      Round(c, w * 0.73, h * 0.72, w * 0.17, kFlowerWhite, kInk, 1.6);
      Pictogram(c, m.badge, w * 0.73, h * 0.72, w * 0.26);
    }
    return true;
  }
  return false;
}

bool DrawPopIcon(ArtCanvas& c, const ArtRequest& r) {
  // A state icon popping up over a plot: frames 1 to 20 grow a badge to its fullest (the game then
  // settles it back to frame 12 or 10), the symbol of the state inside.
  static const struct {
    const char* label;
    const char* symbol;
    ArtRgb ground;
  } kStates[] = {
      {"DAMAGED", "DAMAGED", {250, 210, 190}},   {"FORSALE-GOLD", "FORSALE", {250, 224, 130}},
      {"FORSALE-BLUE", "FORSALE", {180, 214, 250}}, {"FORSALE-RED", "FORSALE", {250, 190, 180}},
      {"BUYOFFER", "BUYOFFER", {226, 244, 214}},  {"TAXES", "TAXES", {250, 214, 206}},
      {"LUCKET", "LUCKET", {250, 240, 200}},      {"HELPWANTED", "HELPWANTED", {250, 236, 200}},
      {"PARKDIRTY", "PARKDIRTY", {220, 230, 200}}, {"PURSEHALL", "PURSEHALL", {236, 224, 250}},
      {"SMOKE", "FLOOD", {210, 230, 250}},        {"MEDIC", "MEDIC", {250, 210, 210}},
      {"ROWDY", "OUTAGE", {240, 236, 210}},       {"ROYALTYCHECK", "ROYALTYCHECK", {220, 244, 220}},
      {"COLLECTRENT", "COLLECTRENT", {226, 244, 214}}, {"COLLECTRENT-GOLD", "COLLECTRENT", {250, 224, 130}},
      {"SOLD", "SOLD", {226, 244, 214}},          {"REJECTOFFER", "REJECTOFFER", {250, 214, 206}},
      {"COMPOUND", "COMPOUND", {250, 214, 206}},
  };
  const double w = c.Width(), h = c.Height();
  const int frame = std::clamp(r.frame, 1, 20);
  const double scale = 0.25 + 0.75 * frame / 20.0;
  const double radius = (std::min(w, h) / 2 - 1) * scale;
  for (const auto& s : kStates) {
    if (r.label != s.label) continue;
    Disc(c, w / 2, h / 2, radius, s.ground);
    Pictogram(c, s.symbol, w / 2, h / 2, radius * 1.3);
    return true;
  }
  return false;
}

bool DrawTopIcon(ArtCanvas& c, const ArtRequest& r) {
  // The top bar's icons: 1 a coin, 2 to 4 faces (happy, so-so, sad), 5 and 6 an empty and a ticked box,
  // 7 a clock.
  const double w = c.Width(), h = c.Height(), s = std::min(w, h);
  cairo_t* cr = c.cr();
  switch (r.frame) {
    case 1:
      return Pictogram(c, "COIN", w / 2, h / 2, s - 1);
    case 2:
    case 3:
    case 4: {
      const ArtRgb face = r.frame == 2 ? ArtRgb{130, 220, 100} : r.frame == 3 ? kFlowerYellow : ArtRgb{240, 110, 90};
      Round(c, w / 2, h / 2, s / 2 - 1, face, kInk, 1.4);
      for (int side : {-1, 1}) {
        c.Ellipse(w / 2 + side * s * 0.17, h * 0.4, s * 0.06, s * 0.09);
        c.Fill(kInk);
        cairo_new_path(cr);
      }
      const double bend = r.frame == 2 ? 0.14 : r.frame == 3 ? 0 : -0.12;
      cairo_move_to(cr, w / 2 - s * 0.2, h * 0.64 - bend * s * 0.3);
      cairo_curve_to(cr, w / 2 - s * 0.1, h * 0.64 + bend * s, w / 2 + s * 0.1, h * 0.64 + bend * s, w / 2 + s * 0.2,
                     h * 0.64 - bend * s * 0.3);
      c.Stroke(kInk, 1.3);
      cairo_new_path(cr);
      return true;
    }
    case 5:
    case 6:
      c.RoundedRect(0.5, 0.5, w - 1, h - 1, 2);
      c.Fill(kFlowerWhite);
      c.Stroke(kInk, 1.2);
      cairo_new_path(cr);
      if (r.frame == 6) Pictogram(c, "CHECK", w / 2, h / 2, s * 0.95);
      return true;
    case 7:
      return Pictogram(c, "CLOCK", w / 2, h / 2, s - 1);
    default:
      return false;
  }
}

bool DrawAppeal(ArtCanvas& c, const ArtRequest& r) {
  // The appeal mark: a heart (POS) or a broken one (NEG) whose fill rises with the frame (|appeal| / 5).
  const double w = c.Width(), h = c.Height();
  const bool pos = r.label == "POS";
  const ArtRgb colour = pos ? kPlayerMark : kAlert;
  const double level = std::clamp(r.frame, 0, 19) / 19.0;
  cairo_t* cr = c.cr();
  auto heart = [&]() {
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, h * 0.92);
    cairo_curve_to(cr, -w * 0.15, h * 0.45, w * 0.2, -h * 0.1, w / 2, h * 0.28);
    cairo_curve_to(cr, w * 0.8, -h * 0.1, w * 1.15, h * 0.45, w / 2, h * 0.92);
    cairo_close_path(cr);
  };
  heart();
  c.Fill(kFlowerWhite);
  c.Stroke(kInk, 1.2);
  cairo_new_path(cr);
  cairo_save(cr);
  heart();
  cairo_clip(cr);
  const double top = h * 0.92 - (h * 0.8) * (0.15 + 0.85 * level);
  c.RoundedRect(0, top, w, h, 0);
  c.Fill(colour);
  cairo_new_path(cr);
  cairo_restore(cr);
  if (!pos) {
    cairo_move_to(cr, w / 2, h * 0.3);
    cairo_line_to(cr, w * 0.42, h * 0.5);
    cairo_line_to(cr, w * 0.56, h * 0.62);
    cairo_line_to(cr, w / 2, h * 0.88);
    c.Stroke(kInk, 1.0);
    cairo_new_path(cr);
  }
  return true;
}

bool DrawAppealRing(ArtCanvas& c, const ArtRequest& r) {
  // A ring spreading from the house whose appeal changed, with plus or minus marks on it.
  const double w = c.Width(), h = c.Height();
  const bool pos = r.label == "+";
  const ArtRgb colour = pos ? kPlayerMark : kAlert;
  const double t = Progress(r);
  const double radius = (std::min(w, h) / 2 - 3) * (0.35 + 0.65 * t);
  c.Ellipse(w / 2, h / 2, radius, radius * 0.8);
  c.Stroke(kInk, 3.6);
  c.Stroke(colour, 2.0);
  cairo_new_path(c.cr());
  for (int i = 0; i < 3; ++i) {
    const double a = -M_PI / 2 + (i - 1) * 0.9;
    Pictogram(c, pos ? "PLUS" : "MINUS", w / 2 + std::cos(a) * radius, h / 2 + std::sin(a) * radius * 0.8, 8);
  }
  return true;
}

bool DrawWorkers(ArtCanvas& c, const ArtRequest& r) {
  // The workers at a plot: a hard hat with their number (a bolt behind it while the job is sped up). The
  // game stands the icon's middle 50 pixels right of the plot's position and 62 below it, in the lot's
  // lower-right corner, which the narrowest yards (the farmhouse's, 39 pixels to the right) and the
  // shortest (the play park's, 64 down) leave as grass: the hat and the number stand up and to the left of
  // the middle, ending 11 pixels left of it and 2 below it, on every yard.
  const double right = c.Width() / 2 - 11, bottom = c.Height() / 2 + 2, size = 18;
  if (r.label == "FAST") Pictogram(c, "LIGHTNING", right - 11, bottom - size * 0.55, size * 0.8);
  Pictogram(c, "WORKERS", right - 11, bottom - size * 0.58, size * 0.72);
  const std::string n = std::to_string(std::max(1, r.frame));
  c.Text(n, right - 1.5, bottom - size * 0.3, size * 0.55, true, kTextLight, ArtCanvas::kRight, 1.2, kInk);
  return true;
}

bool DrawTruck(ArtCanvas& c, const ArtRequest& r) {
  // The truck that drives workers to a plot: 1 the work truck, 2 the fast one, 3 the water crew's,
  // 4 the utility crew's, 5 the ambulance.
  const double w = c.Width(), h = c.Height();
  ArtRgb body = kFlowerYellow;
  if (r.frame == 2) body = kAccent;
  if (r.frame == 3) body = kWater;
  if (r.frame == 4) body = ArtRgb{250, 214, 70};
  if (r.frame == 5) body = kFlowerWhite;
  cairo_t* cr = c.cr();
  c.RoundedRect(1, h * 0.2, w * 0.62, h * 0.55, 1.5);
  c.Solid(body, 1.0, 0.8);
  c.RoundedRect(w * 0.6, h * 0.35, w * 0.36, h * 0.4, 2);
  c.Solid(body, 1.0, 0.8);
  c.RoundedRect(w * 0.7, h * 0.4, w * 0.18, h * 0.16, 0.5);
  c.Fill(kWindow);
  cairo_new_path(cr);
  for (double x : {w * 0.22, w * 0.76}) {
    c.Ellipse(x, h * 0.78, h * 0.16, h * 0.16);
    c.Fill(kInk);
    cairo_new_path(cr);
  }
  if (r.frame == 5) {
    c.RoundedRect(w * 0.25, h * 0.3, w * 0.1, h * 0.36, 0);
    c.Fill(kAlert);
    cairo_new_path(cr);
    c.RoundedRect(w * 0.17, h * 0.42, w * 0.26, h * 0.12, 0);
    c.Fill(kAlert);
    cairo_new_path(cr);
  }
  if (r.frame == 4) {
    cairo_move_to(cr, w * 0.1, h * 0.2);
    cairo_line_to(cr, w * 0.5, h * 0.05);
    c.Stroke(kInk, 1.2);
    cairo_new_path(cr);
  }
  return true;
}

bool DrawDigit(ArtCanvas& c, const ArtRequest& r) {
  // A character of the number displays: frame N is "0123456789S,$-:"[N] (the currency sign the
  // displays' "P" stands for at 12); white, gold, blue and red by label, green for POS, red for NEG.
  static const char kChars[] = "0123456789S,$-:";
  if (r.frame < 0 || r.frame >= static_cast<int>(sizeof(kChars)) - 1) return false;
  ArtRgb ink = kTextLight;
  if (r.label == "POS") ink = ArtRgb{120, 236, 110};
  if (r.label == "NEG" || r.label == "RED") ink = ArtRgb{250, 100, 84};
  if (r.label == "GOLD") ink = kGold;
  if (r.label == "BLUE") ink = ArtRgb{120, 190, 255};
  const double w = c.Width(), h = c.Height();
  std::string text(1, kChars[r.frame]);
  if (text == "S") text = "/";
  if (text == ":" && w <= 6) text = ":";
  const double size = h * 0.95;
  c.Text(text, w / 2, h / 2, size, true, ink, ArtCanvas::kCentre, 1.4, kInk);
  return true;
}

bool DrawArrow(ArtCanvas& c, const ArtRequest& r) {
  // A tip arrow pointing the way the label's keypad digit says (2 down, 7 up-left); the two frames of
  // the cycling animation in two yellows.
  const int direction = r.label.empty() ? 2 : r.label[0] - '0';
  const int col = (direction - 1) % 3, row = (direction - 1) / 3;
  double dx = col == 0 ? -1 : (col == 2 ? 1 : 0), dy = row == 0 ? 1 : (row == 2 ? -1 : 0);
  if (direction < 1 || direction > 9 || direction == 5) dx = 0, dy = 1;
  const double w = c.Width(), h = c.Height();
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, std::atan2(dy, dx) - M_PI / 2);
  const double s = std::min(w, h) / 2 - 3;
  c.Polygon({-s * 0.28, -s, s * 0.28, -s, s * 0.28, s * 0.1, s * 0.75, s * 0.1, 0, s, -s * 0.75, s * 0.1, -s * 0.28, s * 0.1});
  c.Solid(r.frame % 2 == 0 ? ArtRgb{255, 214, 60} : ArtRgb{255, 236, 120}, 2.2);
  cairo_restore(cr);
  return true;
}

bool DrawFlag(ArtCanvas& c, const ArtRequest& r) {
  // A country's flag (the travel map's), or a level's pennant (LEVEL: frame = level, 0 the plain one).
  const double w = c.Width(), h = c.Height();
  const double x = 2, y = 2, fw = w - 5, fh = h - 5;
  cairo_t* cr = c.cr();
  cairo_save(cr);
  c.RoundedRect(x, y, fw, fh, 2);
  cairo_clip(cr);
  auto band = [&](double x0, double y0, double bw, double bh, ArtRgb colour) {
    c.RoundedRect(x0, y0, bw, bh, 0);
    c.Fill(colour);
    cairo_new_path(cr);
  };
  const ArtRgb red{206, 40, 46}, white{250, 250, 250}, green{30, 140, 70}, blue{30, 70, 160}, gold{250, 204, 40},
      black{30, 30, 30}, orange{246, 140, 50}, sky{60, 120, 200};
  const std::string& f = r.label;
  if (f == "ENGLAND") {
    band(x, y, fw, fh, white);
    band(x + fw * 0.43, y, fw * 0.14, fh, red);
    band(x, y + fh * 0.4, fw, fh * 0.2, red);
  } else if (f == "ITALY" || f == "IRELAND" || f == "FRANCE") {
    const ArtRgb a = f == "FRANCE" ? blue : green, b = white, cc = f == "IRELAND" ? orange : red;
    band(x, y, fw / 3, fh, a);
    band(x + fw / 3, y, fw / 3, fh, b);
    band(x + 2 * fw / 3, y, fw / 3 + 1, fh, cc);
  } else if (f == "SWITZERLAND") {
    band(x, y, fw, fh, red);
    band(x + fw / 2 - fh * 0.1, y + fh * 0.2, fh * 0.2, fh * 0.6, white);
    band(x + fw / 2 - fh * 0.3, y + fh * 0.4, fh * 0.6, fh * 0.2, white);
  } else if (f == "PORTUGAL") {
    band(x, y, fw * 0.4, fh, green);
    band(x + fw * 0.4, y, fw * 0.6, fh, red);
    c.Ellipse(x + fw * 0.4, y + fh / 2, fh * 0.22, fh * 0.22);
    c.Fill(gold);
    cairo_new_path(cr);
  } else if (f == "SPAIN") {
    band(x, y, fw, fh, red);
    band(x, y + fh * 0.25, fw, fh * 0.5, gold);
  } else if (f == "GERMANY") {
    band(x, y, fw, fh / 3, black);
    band(x, y + fh / 3, fw, fh / 3, red);
    band(x, y + 2 * fh / 3, fw, fh / 3 + 1, gold);
  } else if (f == "GREECE") {
    for (int i = 0; i < 9; ++i) band(x, y + i * fh / 9, fw, fh / 9 + 0.5, i % 2 ? white : sky);
    band(x, y, fw * 0.38, fh * 5 / 9, sky);
    band(x + fw * 0.15, y, fw * 0.08, fh * 5 / 9, white);
    band(x, y + fh * 2 / 9, fw * 0.38, fh / 9, white);
  } else {
    // A level's pennant: two colours by its number, a star on the plain one, else the level's letter or
    // number as its title gives it.
    const int n = std::max(0, r.frame);
    band(x, y, fw, fh, kPaints[(n * 3) % 8]);
    band(x, y + fh / 2, fw, fh / 2, kPaints[(n * 5 + 1) % 8]);
    if (n == 0) {
      c.Star(x + fw / 2, y + fh / 2, fh * 0.35, fh * 0.15, 5);
      c.Fill(kGold);
      cairo_new_path(cr);
    } else {
      c.Text(LevelShownName(n), x + fw / 2, y + fh / 2, fh * 0.62, true, kTextLight, ArtCanvas::kCentre, 1.2, kInk);
    }
  }
  cairo_restore(cr);
  c.RoundedRect(x, y, fw, fh, 2);
  c.Stroke(kInk, 1.4);
  cairo_new_path(cr);
  return true;
}

bool DrawGift(ArtCanvas& c, const ArtRequest& r) {
  // A gift box: the label's number (else the frame's) picks its paper and ribbon. As a button (frames
  // 1-4 of a set of four) it brightens under the mouse and darkens when pressed. On a larger frame it
  // stands on a card, with sparkles about it.
  const int n = std::max(1, LabelNumber(r.label) >= 0 ? LabelNumber(r.label) : r.frame + 1);
  if (c.Width() > 100) {
    const double W = c.Width(), H = c.Height();
    c.Panel(2, 2, W - 8, H - 8, 16, ArtRgb{255, 248, 232}, kAccent, 3, 4);
    for (int i = 0; i < 6; ++i) {
      const double a = i * M_PI / 3 + 0.3;
      Sparkle(c, W / 2 + std::cos(a) * H * 0.36, H / 2 + std::sin(a) * H * 0.3, 6, kGold);
    }
    ArtCanvas box(static_cast<int>(H * 0.6), static_cast<int>(H * 0.6), true);
    ArtRequest inner = r;
    inner.label = std::string("G").append(std::to_string(n));
    inner.first = inner.last = 1;
    DrawGift(box, inner);
    cairo_set_source_surface(c.cr(), cairo_get_target(box.cr()), W / 2 - H * 0.3 - 2, H * 0.18);
    cairo_paint(c.cr());
    return true;
  }
  const double w = c.Width(), h = c.Height();
  ArtRgb paper = kPaints[(n * 3 + 1) % 8], ribbon = n % 2 ? kGold : kFlowerWhite;
  const bool button = r.last - r.first == 3;
  if (button && r.frame == 2) paper = Darker(paper, 0.2);
  if (button && r.frame == 3) paper = Grey(paper), ribbon = Grey(ribbon);
  if (button && r.frame == 4) {
    c.Ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1);
    c.Fill(Lighter(kGold, 0.5));
    cairo_new_path(c.cr());
  }
  const double bx = w * 0.18, by = h * 0.36, bw = w * 0.64, bh = h * 0.5;
  c.RoundedRect(bx, by, bw, bh, 3);
  c.Solid(paper, 1.8);
  c.RoundedRect(bx - 3, by - h * 0.1, bw + 6, h * 0.13, 2);
  c.Solid(Lighter(paper, 0.15), 1.8);
  c.RoundedRect(w / 2 - w * 0.06, by - h * 0.1, w * 0.12, bh + h * 0.1, 0);
  c.Solid(ribbon, 1.2);
  for (int side : {-1, 1}) {
    c.Ellipse(w / 2 + side * w * 0.12, by - h * 0.14, w * 0.12, h * 0.07);
    c.Solid(ribbon, 1.4);
  }
  return true;
}

bool DrawMarker(ArtCanvas& c, const ArtRequest& r) {
  // A place on a map: the globe's cities (a pin with the level's number, frames 1-4 a button's states)
  // and the travel map's spots (frame = the spot; a round marker).
  const double w = c.Width(), h = c.Height();
  if (r.label == "SPOT") {
    Disc(c, w / 2, h / 2, std::min(w, h) / 2 - 1, r.frame == 0 ? kButtonOff : kAlert);
    c.Ellipse(w / 2, h / 2, w * 0.12, w * 0.12);
    c.Fill(kFlowerWhite);
    cairo_new_path(c.cr());
    return true;
  }
  ArtRgb colour = kAlert;
  if (r.frame == 2) colour = Darker(colour, 0.2);
  if (r.frame == 3) colour = kButtonOff;
  if (r.frame == 4) colour = Lighter(colour, 0.25);
  cairo_t* cr = c.cr();
  const double cx = w / 2, cy = h * 0.4, rad = std::min(w, h) * 0.36;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, rad, M_PI * 0.85, M_PI * 2.15);
  cairo_line_to(cr, cx, h - 2);
  cairo_close_path(cr);
  c.Solid(colour, 1.8);
  c.Ellipse(cx, cy, rad * 0.72, rad * 0.72);
  c.Fill(kFlowerWhite);
  cairo_new_path(cr);
  const std::string n = r.label;
  c.Text(n, cx, cy, rad * (n.size() > 1 ? 0.95 : 1.15), true, Darker(colour, 0.3));
  if (r.frame == 4) {
    c.Ellipse(cx, cy, rad + 2, rad + 2);
    c.Stroke(kGold, 1.6);
    cairo_new_path(cr);
  }
  return true;
}

bool DrawGlow(ArtCanvas& c, const ArtRequest& r) {
  // A pulsing ring around a marker or a button (PERFECT in gold).
  const double w = c.Width(), h = c.Height();
  const ArtRgb colour = r.label == "PERFECT" ? kGold : ArtRgb{150, 220, 255};
  const double t = std::sin(Progress(r) * M_PI);
  const double width = 2.5 + 2.5 * t;
  const double inset = width / 2 + 1;
  if (std::abs(w - h) < 8) {
    c.Ellipse(w / 2, h / 2, w / 2 - inset, h / 2 - inset);
  } else {
    c.RoundedRect(inset, inset, w - 2 * inset, h - 2 * inset, std::min(w, h) / 2 - inset);
  }
  c.Stroke(Darker(colour, 0.3), width + 1.5);
  c.Stroke(Lighter(colour, 0.3 * t), width);
  cairo_new_path(c.cr());
  return true;
}

bool DrawFx(ArtCanvas& c, const ArtRequest& r) {
  const double w = c.Width(), h = c.Height(), s = std::min(w, h);
  const double t = Progress(r);
  cairo_t* cr = c.cr();
  const std::string& what = r.label;
  if (what == "FLAKE") {
    Sparkle(c, w / 2, h / 2, s / 2 - 0.5, ArtRgb{246, 250, 255});
    return true;
  }
  if (what == "DROP") {
    // Three pixels wide, leaning right as it falls.
    cairo_move_to(cr, 2.5, 1.5);
    cairo_line_to(cr, w - 2.5, h - 1.5);
    c.Stroke(ArtRgb{170, 196, 236}, 3.0);
    cairo_new_path(cr);
    return true;
  }
  if (what == "TREE") {
    // A tree top over the map's edge: a crown of leaves, its trunk running off the bottom.
    c.RoundedRect(w / 2 - w * 0.06, h * 0.55, w * 0.12, h * 0.45, 2);
    c.Solid(kTrunk, 2.0);
    const double cr0 = std::min(w, h * 0.75) / 2 - 3;
    for (int i = 0; i < 5; ++i) {
      const double a = i * 2 * M_PI / 5 + r.frame;
      c.Ellipse(w / 2 + std::cos(a) * cr0 * 0.45, h * 0.36 + std::sin(a) * cr0 * 0.35, cr0 * 0.6, cr0 * 0.55);
      c.Solid(i % 2 ? kLeaf : Darker(kLeaf, 0.08), 1.8);
    }
    c.Ellipse(w / 2 - cr0 * 0.2, h * 0.3, cr0 * 0.45, cr0 * 0.4);
    c.Fill(kLeafLight);
    cairo_new_path(cr);
    return true;
  }
  if (what == "SPOT") {
    // The spotlight's cone, brightening over the frames.
    c.Polygon({2, h / 2 - 3, w - 2, 3, w - 2, h - 3, 2, h / 2 + 3});
    c.Fill(Mix(ArtRgb{255, 246, 190}, ArtRgb{255, 255, 240}, t));
    cairo_new_path(cr);
    return true;
  }
  if (what == "RING") {
    // The appeal radius: a dashed ring, white (frame 0), green (1, raises) or red (2, lowers).
    const ArtRgb ink = r.frame == 1 ? ArtRgb{70, 220, 90} : r.frame == 2 ? ArtRgb{236, 70, 60} : ArtRgb{246, 246, 246};
    c.Ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    c.Stroke(kInk, 5.0);
    c.Stroke(ink, 3.0);
    cairo_new_path(cr);
    const double dashes[] = {10, 8};
    cairo_set_dash(cr, dashes, 2, 0);
    c.Ellipse(w / 2, h / 2, w / 2 - 12, h / 2 - 12);
    c.Stroke(ink, 1.6);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    return true;
  }
  if (what == "SMOKE") {
    // Puffs of smoke drifting up and apart.
    for (int i = 0; i < 4; ++i) {
      const double x = w * (0.25 + 0.17 * i) + t * 4, y = h * (0.7 - 0.12 * i) - t * 4, rr = h * (0.16 + 0.04 * i);
      c.Ellipse(x, y, rr * 1.2, rr);
      c.Solid(Mix(ArtRgb{160, 160, 166}, ArtRgb{236, 236, 240}, i / 4.0), 1.0, 0.5);
    }
    return true;
  }
  if (what == "BOOM") {
    // The explosion: a fireball that swells, then smoke and flying bits.
    const double grow = std::min(1.0, t * 2.2);
    if (t < 0.6) {
      c.Star(w / 2, h / 2, s * 0.45 * grow, s * 0.28 * grow, 11, t * 3);
      c.Solid(kAccent, 2.0);
      c.Star(w / 2, h / 2, s * 0.3 * grow, s * 0.18 * grow, 9, t * 2);
      c.Fill(kFlowerYellow);
      cairo_new_path(cr);
    }
    for (int i = 0; i < 6; ++i) {
      const double a = i * M_PI / 3 + 0.4;
      const double d = s * (0.15 + 0.3 * t);
      c.Ellipse(w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, s * 0.1 * (0.5 + t), s * 0.09 * (0.5 + t));
      c.Solid(Mix(ArtRgb{120, 116, 112}, ArtRgb{220, 216, 210}, t), 1.4, 0.5);
    }
    return true;
  }
  if (what == "DUST") {
    for (int i = 0; i < 6; ++i) {
      const double a = i * M_PI / 3;
      const double d = s * (0.12 + 0.25 * t);
      c.Ellipse(w / 2 + std::cos(a) * d * 1.4, h * 0.6 + std::sin(a) * d * 0.5, s * 0.16, s * 0.12);
      c.Solid(ArtRgb{226, 216, 196}, 1.2, 0.4);
    }
    return true;
  }
  if (what == "BURST" || what == "BURSTWHITE") {
    // A starburst behind a finished purchase.
    const ArtRgb colour = what == "BURST" ? kGold : kFlowerWhite;
    c.Star(w / 2, h / 2, s * 0.48 * (0.5 + 0.5 * t), s * 0.22 * (0.5 + 0.5 * t), 10, t);
    c.Solid(colour, 1.6);
    return true;
  }
  if (what == "FLASH") {
    c.RoundedRect(3, 3, w - 6, h - 6, 12);
    c.Stroke(kInk, 5);
    c.Stroke(kFlowerYellow, 3);
    cairo_new_path(cr);
    return true;
  }
  if (what == "WAIT") {
    // A ring of dots, one lit, turning with the frames.
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4;
      const bool lit = i == (r.frame * 8 / std::max(1, r.last - r.first + 1)) % 8;
      c.Ellipse(w / 2 + std::cos(a) * s * 0.34, h / 2 + std::sin(a) * s * 0.34, s * 0.08, s * 0.08);
      c.Solid(lit ? kAccent : kButtonOff, 1.0);
    }
    return true;
  }
  if (what == "STAR" || what == "GOLDSTAR") {
    const double spin = t * M_PI / 2, grow = 0.75 + 0.25 * std::sin(t * M_PI);
    c.Star(w / 2, h / 2, (s / 2 - 1) * grow, (s / 2 - 1) * 0.45 * grow, 5, spin);
    c.Solid(what == "GOLDSTAR" ? kGold : kFlowerYellow, std::max(1.0, s / 24));
    return true;
  }
  if (what == "SPARKLE") {
    const double grow = std::sin((0.15 + 0.85 * t) * M_PI);
    Sparkle(c, w / 2, h / 2, (s / 2 - 1) * std::max(0.3, grow), ArtRgb{255, 252, 226});
    return true;
  }
  if (what.rfind("FLOWER", 0) == 0) {
    const ArtRgb petals[] = {kFlowerRed, kFlowerYellow, ArtRgb{200, 120, 240}, kFlowerWhite};
    const ArtRgb petal = petals[(LabelNumber(what) + 3) % 4];
    for (int i = 0; i < 5; ++i) {
      const double a = i * 2 * M_PI / 5;
      c.Ellipse(w / 2 + std::cos(a) * s * 0.22, h / 2 + std::sin(a) * s * 0.22, s * 0.2, s * 0.2);
      c.Solid(petal, 0.8);
    }
    c.Ellipse(w / 2, h / 2, s * 0.15, s * 0.15);
    c.Fill(kFlowerYellow);
    cairo_new_path(cr);
    return true;
  }
  if (what.rfind("FIREWORK-", 0) == 0 || what.rfind("BALL", 0) == 0) {
    ArtRgb colour = kAlert;
    if (what.find("PURPLE") != std::string::npos) colour = ArtRgb{180, 100, 240};
    if (what.find("YELLOW") != std::string::npos) colour = kFlowerYellow;
    if (what.rfind("BALL", 0) == 0) colour = kPaints[(LabelNumber(what) * 3 + 2) % 8];
    if (what.rfind("FIREWORK-", 0) == 0) {
      // A burst of rays growing and thinning out.
      const double d = (s / 2 - 2) * (0.3 + 0.7 * t);
      for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        Sparkle(c, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, 2.5 + 2 * (1 - t), i % 2 ? colour : kFlowerWhite);
      }
      return true;
    }
    // A firework ball, glowing brighter frame by frame.
    c.Ellipse(w / 2, h / 2, s / 2 - 2, s / 2 - 2);
    c.Solid(Lighter(colour, 0.15 + 0.3 * t), 2.0);
    c.Ellipse(w * 0.42, h * 0.4, s * 0.15, s * 0.12);
    c.Fill(Lighter(colour, 0.7));
    cairo_new_path(cr);
    return true;
  }
  if (what.rfind("PIECE", 0) == 0) {
    // A bit of a burst firework ball: a spark turning as it falls.
    const ArtRgb colour = kPaints[(LabelNumber(what) * 3 + 2) % 8];
    c.Star(w / 2, h / 2, s / 2 - 1, s * 0.18, 4, t * M_PI);
    c.Solid(colour, 1.0);
    return true;
  }
  if (what.rfind("CONFETTI-", 0) == 0) {
    static const struct {
      const char* name;
      ArtRgb colour;
    } kColours[] = {{"RED", {226, 50, 50}},     {"GREEN", {60, 190, 80}},  {"BLUE", {60, 110, 230}},
                    {"YELLOW", {246, 216, 50}}, {"ORANGE", {246, 150, 40}}, {"WHITE", {250, 250, 250}},
                    {"BLACK", {40, 40, 44}}};
    ArtRgb colour = kAlert;
    for (const auto& k : kColours)
      if (what.substr(9) == k.name) colour = k.colour;
    // A scrap of paper turning: narrow and wide in turn.
    const double turn = std::abs(std::cos(t * M_PI));
    c.RoundedRect(w / 2 - (w / 2 - 1) * std::max(0.3, turn), 1, (w - 2) * std::max(0.3, turn), h - 2, 1);
    c.Fill(colour);
    c.Stroke(Darker(colour, 0.35), 0.8);
    cairo_new_path(cr);
    return true;
  }
  if (what == "BILL") {
    // A banknote flipping over.
    const double turn = std::max(0.2, std::abs(std::cos(t * M_PI)));
    c.RoundedRect(w / 2 - (w / 2 - 1) * turn, 1, (w - 2) * turn, h - 2, 1);
    c.Fill(kMoney);
    c.Stroke(Darker(kMoney, 0.4), 0.8);
    cairo_new_path(cr);
    if (turn > 0.6) {
      c.Ellipse(w / 2, h / 2, h * 0.22, h * 0.22);
      c.Fill(Lighter(kMoney, 0.5));
      cairo_new_path(cr);
    }
    return true;
  }
  if (what == "ANI") return DrawHouseAni(c, r);
  return false;
}

bool DrawTrophy(ArtCanvas& c, const ArtRequest& r) {
  // A gift's trophy, one per frame (the gift's number): a cup, a medal, a shield, a key and a star by turns, in
  // gold, silver and bronze by turns; the gifts' name plates in data/manifest.txt name each frame's shape.
  const double w = c.Width(), h = c.Height(), cx = w / 2;
  const ArtRgb metal = r.frame % 3 == 0 ? kGold : r.frame % 3 == 1 ? ArtRgb{210, 214, 224} : ArtRgb{214, 140, 80};
  cairo_t* cr = c.cr();
  c.RoundedRect(cx - w * 0.25, h * 0.8, w * 0.5, h * 0.15, 2);
  c.Solid(kWood, 1.4);
  switch (r.frame % 5) {
    case 0:  // a cup
      c.RoundedRect(cx - 4, h * 0.55, 8, h * 0.25, 1);
      c.Solid(metal, 1.4);
      cairo_new_path(cr);
      cairo_move_to(cr, cx - w * 0.22, h * 0.1);
      cairo_line_to(cr, cx + w * 0.22, h * 0.1);
      cairo_curve_to(cr, cx + w * 0.22, h * 0.5, cx + w * 0.1, h * 0.6, cx, h * 0.6);
      cairo_curve_to(cr, cx - w * 0.1, h * 0.6, cx - w * 0.22, h * 0.5, cx - w * 0.22, h * 0.1);
      c.Solid(metal, 1.6);
      break;
    case 1:  // a medal on its ribbon
      c.Polygon({cx - 12, h * 0.05, cx - 2, h * 0.05, cx + 4, h * 0.45, cx - 6, h * 0.45});
      c.Solid(kBorder, 1.2);
      c.Polygon({cx + 12, h * 0.05, cx + 2, h * 0.05, cx - 4, h * 0.45, cx + 6, h * 0.45});
      c.Solid(kAlert, 1.2);
      c.Ellipse(cx, h * 0.58, h * 0.2, h * 0.2);
      c.Solid(metal, 1.6);
      break;
    case 2:  // a shield
      c.Polygon({cx - w * 0.2, h * 0.1, cx + w * 0.2, h * 0.1, cx + w * 0.2, h * 0.45, cx, h * 0.78, cx - w * 0.2, h * 0.45});
      c.Solid(metal, 1.6);
      c.Star(cx, h * 0.4, h * 0.13, h * 0.06, 5);
      c.Solid(kAlert, 1.0);
      break;
    case 3:  // a key to the city
      c.Ellipse(cx - w * 0.12, h * 0.4, h * 0.16, h * 0.16);
      c.Solid(metal, 1.6);
      c.RoundedRect(cx - w * 0.04, h * 0.36, w * 0.3, h * 0.08, 1);
      c.Solid(metal, 1.4);
      c.RoundedRect(cx + w * 0.18, h * 0.44, 4, h * 0.1, 0);
      c.Solid(metal, 1.2);
      break;
    default:  // a star on a stand
      c.RoundedRect(cx - 3, h * 0.5, 6, h * 0.3, 1);
      c.Solid(metal, 1.4);
      c.Star(cx, h * 0.32, h * 0.26, h * 0.11, 5);
      c.Solid(metal, 1.6);
      break;
  }
  return true;
}

bool DrawStars(ArtCanvas& c, const ArtRequest& r) {
  // A rating: frame N lights the first N + 1 of five stars.
  const double w = c.Width(), h = c.Height();
  const double step = (w - 8) / 5, rad = std::min(step, h) * 0.45;
  for (int i = 0; i < 5; ++i) {
    c.Star(4 + step * (i + 0.5), h / 2, rad, rad * 0.45, 5);
    c.Solid(i <= r.frame ? kGold : ArtRgb{200, 200, 206}, 1.6);
  }
  return true;
}

// --- People ------------------------------------------------------------------------------------------

namespace {

// What tells each person apart.
struct Face {
  const char* name;
  ArtRgb skin, hair, clothes;
  int hairStyle;  // 0 short, 1 bald with fringe, 2 long, 3 curly, 4 bun
  int hat;        // 0 none, 1 hard hat, 2 top hat, 3 cap
  bool glasses, moustache, tie, beard;
};

constexpr Face kFaces[] = {
    {"MAYOR01", {240, 200, 160}, {90, 60, 40}, {60, 80, 140}, 0, 0, false, true, true, false},
    {"MAYOR02", {222, 176, 136}, {40, 36, 36}, {130, 40, 50}, 2, 0, true, false, false, false},
    {"MAYOR03", {246, 214, 184}, {200, 200, 200}, {50, 60, 60}, 1, 2, false, true, true, false},
    {"MAYOR04", {180, 128, 90}, {30, 26, 26}, {40, 110, 90}, 3, 0, false, false, true, false},
    {"MAYOR05", {240, 206, 170}, {220, 180, 90}, {160, 90, 160}, 4, 0, true, false, false, false},
    {"MAYOR06", {236, 196, 150}, {150, 80, 40}, {70, 70, 80}, 0, 0, true, false, true, true},
    {"MAYOR07", {150, 100, 70}, {20, 20, 20}, {200, 120, 40}, 0, 3, false, true, false, false},
    {"MAYOR08", {248, 218, 190}, {240, 230, 200}, {90, 50, 110}, 2, 0, false, false, true, false},
    {"MAYOR09", {230, 190, 150}, {110, 70, 30}, {30, 90, 150}, 1, 0, true, true, true, false},
    {"AGENT", {240, 204, 168}, {60, 40, 30}, {200, 60, 60}, 4, 0, false, false, false, false},
    {"WORKER", {226, 182, 140}, {90, 60, 30}, {240, 150, 40}, 0, 1, false, true, false, false},
    {"RUSH01", {240, 206, 170}, {160, 60, 30}, {60, 150, 200}, 3, 3, false, false, false, false},
};

const Face* FaceOf(const std::string& name) {
  for (const Face& f : kFaces)
    if (name == f.name) return &f;
  return nullptr;
}

// The eyes' place on the face, shared by the face and its blinking twin.
struct EyeLayout {
  double cx, cy, r, eyeDx, eyeY, eyeR;
};
EyeLayout EyesOf(double w, double h) {
  const double r = std::min(w * 0.34, h * 0.3);
  const double cx = w / 2, cy = h * 0.42;
  return {cx, cy, r, r * 0.38, cy - r * 0.05, r * 0.17};
}

}  // namespace

bool DrawPerson(ArtCanvas& c, const ArtRequest& r) {
  // A person of the play screen, one frame per mood: 0 as usual, 1 looking aside, 2 happy, 3 worried,
  // 4 surprised.
  const Face* f = FaceOf(r.label);
  if (!f) return false;
  const double w = c.Width(), h = c.Height();
  const EyeLayout e = EyesOf(w, h);
  cairo_t* cr = c.cr();
  // Shoulders and clothes.
  c.RoundedRect(w * 0.12, h * 0.72, w * 0.76, h * 0.4, w * 0.3);
  c.Solid(f->clothes, 2.0);
  if (f->tie) {
    c.Polygon({w / 2 - 4, h * 0.74, w / 2 + 4, h * 0.74, w / 2 + 3, h * 0.96, w / 2, h, w / 2 - 3, h * 0.96});
    c.Solid(kAlert, 1.4);
  } else {
    c.Polygon({w / 2 - 7, h * 0.73, w / 2 + 7, h * 0.73, w / 2, h * 0.83});
    c.Solid(kFlowerWhite, 1.4);
  }
  // Long hair falls behind the face.
  if (f->hairStyle == 2) {
    c.RoundedRect(e.cx - e.r * 1.08, e.cy - e.r * 0.7, e.r * 2.16, e.r * 2.0, e.r * 0.7);
    c.Solid(f->hair, 2.0);
  }
  c.Ellipse(e.cx - e.r, e.cy + 2, e.r * 0.2, e.r * 0.28);
  c.Solid(f->skin, 1.6);
  c.Ellipse(e.cx + e.r, e.cy + 2, e.r * 0.2, e.r * 0.28);
  c.Solid(f->skin, 1.6);
  c.Ellipse(e.cx, e.cy, e.r, e.r * 1.08);
  c.Solid(f->skin, 2.0, 0.6);
  // Hair on top.
  cairo_save(cr);
  c.Ellipse(e.cx, e.cy, e.r + 1, e.r * 1.08 + 1);
  cairo_clip(cr);
  if (f->hairStyle != 1) {
    c.Ellipse(e.cx, e.cy - e.r * 0.85, e.r * 1.15, e.r * 0.55);
    c.Fill(f->hair);
    cairo_new_path(cr);
  } else {
    for (int side : {-1, 1}) {
      c.Ellipse(e.cx + side * e.r * 0.9, e.cy - e.r * 0.25, e.r * 0.3, e.r * 0.4);
      c.Fill(f->hair);
      cairo_new_path(cr);
    }
  }
  cairo_restore(cr);
  if (f->hairStyle == 3)
    for (int i = 0; i < 6; ++i) {
      c.Ellipse(e.cx - e.r * 0.85 + i * e.r * 0.34, e.cy - e.r * 0.92 + (i % 2) * 3, e.r * 0.24, e.r * 0.24);
      c.Solid(f->hair, 1.2);
    }
  if (f->hairStyle == 4) {
    c.Ellipse(e.cx, e.cy - e.r * 1.15, e.r * 0.35, e.r * 0.3);
    c.Solid(f->hair, 1.6);
  }
  c.Ellipse(e.cx, e.cy, e.r, e.r * 1.08);
  c.Stroke(kInk, 2.0);
  cairo_new_path(cr);
  // Eyes: open, looking aside in frame 1, wide in frame 4.
  const double look = r.frame == 1 ? e.eyeR * 0.5 : 0;
  const double open = r.frame == 4 ? 1.25 : 1.0;
  for (int side : {-1, 1}) {
    c.Ellipse(e.cx + side * e.eyeDx, e.eyeY, e.eyeR, e.eyeR * 1.15 * open);
    c.Fill(kFlowerWhite);
    c.Stroke(kInk, 1.2);
    cairo_new_path(cr);
    c.Ellipse(e.cx + side * e.eyeDx + look, e.eyeY + 0.5, e.eyeR * 0.5, e.eyeR * 0.6);
    c.Fill(kInk);
    cairo_new_path(cr);
    // Brows: raised when surprised, knitted when worried.
    const double by = e.eyeY - e.eyeR * 1.7 - (r.frame == 4 ? 3 : 0);
    const double tilt = r.frame == 3 ? -side * 2.5 : 0;
    cairo_move_to(cr, e.cx + side * (e.eyeDx - e.eyeR), by + tilt);
    cairo_line_to(cr, e.cx + side * (e.eyeDx + e.eyeR), by - tilt);
    c.Stroke(Darker(f->hair, 0.2), 2.2);
    cairo_new_path(cr);
  }
  if (f->glasses) {
    for (int side : {-1, 1}) {
      c.Ellipse(e.cx + side * e.eyeDx, e.eyeY, e.eyeR * 1.55, e.eyeR * 1.45);
      c.Stroke(kInk, 1.6);
      cairo_new_path(cr);
    }
    cairo_move_to(cr, e.cx - e.eyeDx + e.eyeR * 1.5, e.eyeY);
    cairo_line_to(cr, e.cx + e.eyeDx - e.eyeR * 1.5, e.eyeY);
    c.Stroke(kInk, 1.4);
    cairo_new_path(cr);
  }
  // Nose, cheeks and the mouth of the mood.
  c.Ellipse(e.cx + 1, e.cy + e.r * 0.22, e.r * 0.12, e.r * 0.1);
  c.Fill(Darker(f->skin, 0.15));
  cairo_new_path(cr);
  const double my = e.cy + e.r * 0.55;
  if (f->beard) {
    c.Ellipse(e.cx, e.cy + e.r * 0.78, e.r * 0.6, e.r * 0.38);
    c.Solid(f->hair, 1.2);
  }
  if (r.frame == 4) {
    c.Ellipse(e.cx, my, e.r * 0.14, e.r * 0.18);
    c.Fill(ArtRgb{120, 40, 40});
    c.Stroke(kInk, 1.2);
    cairo_new_path(cr);
  } else {
    const double bend = r.frame == 2 ? 0.3 : r.frame == 3 ? -0.2 : 0.1;
    cairo_move_to(cr, e.cx - e.r * 0.32, my - bend * e.r * 0.2);
    cairo_curve_to(cr, e.cx - e.r * 0.1, my + bend * e.r, e.cx + e.r * 0.1, my + bend * e.r, e.cx + e.r * 0.32,
                   my - bend * e.r * 0.2);
    c.Stroke(kInk, 1.8);
    cairo_new_path(cr);
  }
  if (f->moustache) {
    c.Ellipse(e.cx - e.r * 0.15, my - e.r * 0.16, e.r * 0.18, e.r * 0.07);
    c.Fill(Darker(f->hair, 0.1));
    cairo_new_path(cr);
    c.Ellipse(e.cx + e.r * 0.15, my - e.r * 0.16, e.r * 0.18, e.r * 0.07);
    c.Fill(Darker(f->hair, 0.1));
    cairo_new_path(cr);
  }
  if (r.frame == 2) {
    for (int side : {-1, 1}) {
      c.Ellipse(e.cx + side * e.r * 0.55, e.cy + e.r * 0.35, e.r * 0.14, e.r * 0.08);
      c.Fill(ArtRgb{244, 150, 150});
      cairo_new_path(cr);
    }
  }
  // Hats.
  if (f->hat == 1) {
    Pictogram(c, "WORKERS", e.cx, e.cy - e.r * 0.8, e.r * 2.2);
  } else if (f->hat == 2) {
    c.RoundedRect(e.cx - e.r * 0.6, e.cy - e.r * 1.62, e.r * 1.2, e.r * 0.8, 2);
    c.Solid(ArtRgb{40, 40, 48}, 2.0);
    c.RoundedRect(e.cx - e.r * 0.95, e.cy - e.r * 0.95, e.r * 1.9, e.r * 0.2, 2);
    c.Solid(ArtRgb{40, 40, 48}, 2.0);
  } else if (f->hat == 3) {
    cairo_new_path(cr);
    cairo_arc(cr, e.cx, e.cy - e.r * 0.6, e.r * 0.85, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    c.Solid(f->clothes, 2.0);
    c.RoundedRect(e.cx, e.cy - e.r * 0.68, e.r * 1.2, e.r * 0.2, 2);
    c.Solid(f->clothes, 1.6);
  }
  return true;
}

bool DrawBlinks(ArtCanvas& c, const ArtRequest& r) {
  // The blinking twin of a face: the closed eyes alone, on patches of skin over where the open eyes
  // are; everything else clear, so it lies over the face.
  const Face* f = FaceOf(r.label);
  if (!f) return false;
  const EyeLayout e = EyesOf(c.Width(), c.Height());
  cairo_t* cr = c.cr();
  for (int side : {-1, 1}) {
    const double x = e.cx + side * e.eyeDx;
    c.Ellipse(x, e.eyeY, e.eyeR * 1.35, e.eyeR * (r.frame == 4 ? 1.7 : 1.45));
    c.Fill(f->skin);
    cairo_new_path(cr);
    cairo_move_to(cr, x - e.eyeR * 1.05, e.eyeY);
    cairo_curve_to(cr, x - e.eyeR * 0.4, e.eyeY + e.eyeR * 0.6, x + e.eyeR * 0.4, e.eyeY + e.eyeR * 0.6, x + e.eyeR * 1.05,
                   e.eyeY);
    c.Stroke(kInk, 1.8);
    cairo_new_path(cr);
  }
  if (f->glasses) {
    for (int side : {-1, 1}) {
      c.Ellipse(e.cx + side * e.eyeDx, e.eyeY, e.eyeR * 1.55, e.eyeR * 1.45);
      c.Stroke(kInk, 1.6);
      cairo_new_path(cr);
    }
  }
  return true;
}
