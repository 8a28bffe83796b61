// The second house construct menu (id 11): the Victorian and the Palace on the selected empty plot, with
// English texts filled from code. It opens only when command 3356 or a request for id 11 arrives.
#pragma once

struct BarMenuRow;
class CBarMenu;

CBarMenu* CreateBarMenuConstructHouseMore(const BarMenuRow& row);
