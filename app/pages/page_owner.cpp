/*
 * Casts a frame window across to its page-owner interface at run time.
 */
#include "app/pages/page_owner.h"

#include "platform/winui/wnd.h"

CPageOwner* PageOwnerOf(CWnd* frame) { return dynamic_cast<CPageOwner*>(frame); }
