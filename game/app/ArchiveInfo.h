// Info files read from the main archive: the map, title-town and level readers all take a ZIF item by
// folder and name and parse it whole.
#pragma once

class CRezItem;
class CZekInfo;

// Parses the archive item into info; false for no item, an empty or unreadable one (above 2 GiB counts as
// unreadable) or text that does not parse. The item's bytes are released again either way.
bool LoadInfoItem(CZekInfo* info, CRezItem* item);
// The same for the main archive's ZIF item <folder>_<name>; false without a main archive, for a null or
// empty name, or for a path longer than 255 characters.
bool LoadArchiveInfo(CZekInfo* info, const char* folder, const char* name);
