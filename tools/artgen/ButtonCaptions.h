// The words artgen writes on a button: the manifest's label made into words a player reads, or for a few
// action buttons words of their own. Plain data, so the data checks can hold the texts that send a player
// to a button (the mayor's lines, the help pages) against what the button shows.
#pragma once

#include <cctype>
#include <string>

// The LABEL as words a player reads ("SAVE-AND-QUIT" becomes "Save and quit"): the first letter stays a
// capital and the rest is small ("OK" stays as it is). A label with "_" divides its words by "_" and keeps
// its "-" as hyphens ("NEWS_BY_E-MAIL"); any other divides them by "-". A last word of one letter stays a
// capital too: it names something, as a tutorial level's letter does ("TUTORIAL-A").
inline std::string CaptionOf(const std::string& label) {
  if (label == "OK") return label;
  const char blank = label.find('_') != std::string::npos ? '_' : '-';
  std::string text;
  bool first = true;
  for (size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c == blank) {
      text += ' ';
      continue;
    }
    const bool wordStart = i == 0 || label[i - 1] == '-' || label[i - 1] == '_';
    const bool lastLetter = wordStart && i + 1 == label.size();
    if (std::isalpha(static_cast<unsigned char>(c)) && !(first && wordStart) && !lastLetter)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    first = false;
    text += c;
  }
  return text;
}

// The action buttons that say more than their labels: the pictogram drawn and the caption written.
struct ActionCaption {
  const char* label;
  const char* icon;
  const char* text;
};
inline constexpr ActionCaption kActionCaptions[] = {
    {"OFFER", "OFFER", "Offer"},
    {"LOWBALL", "LOWBALL", "Lowball"},
    {"PAYTAXES", "TAXES", "Pay taxes"},
    {"RESPONDWATER", "WATER", "Water"},
    {"RESPONDUTILITYCO", "POWER", "Power"},
    {"RESPONDMEDIC", "MEDIC", "Medic"},
    {"INCREASE", "PLUS", "Raise"},
    {"DECREASE", "MINUS", "Lower"},
    {"CONSTRUCTHOUSE", "HOUSES", "Houses"},
    {"CONSTRUCTHOTEL", "HOTEL", "Hotels"},
    {"CONSTRUCTSERVICE", "SERVICE", "Services"},
    {"CONSTRUCTBUILDING", "BUILDING", "Buildings"},
    {"CONSTRUCTLANDMARK", "LANDMARK", "Landmarks"},
    // The blueprints' categories, drawn as the construct families are.
    {"HOTELS", "HOTEL", "Hotels"},
    {"SERVICES", "SERVICE", "Services"},
    {"BUILDINGS", "BUILDING", "Buildings"},
    {"LANDMARKS", "LANDMARK", "Landmarks"},
};

// The caption a control of the manifest's KIND "button" or "action" shows for its LABEL; empty for a face
// the game writes on itself ("-", "~").
inline std::string ButtonCaption(const std::string& kind, const std::string& label) {
  if (label == "-" || label == "~") return "";
  if (kind == "action") {
    for (const ActionCaption& a : kActionCaptions)
      if (label == a.label) return a.text;
    return CaptionOf(label);
  }
  const size_t locked = label.find("LOCKED");
  if (locked != std::string::npos) {
    const std::string text = CaptionOf(label.substr(0, locked));
    return text.empty() ? "Locked" : text;
  }
  return CaptionOf(label);
}
