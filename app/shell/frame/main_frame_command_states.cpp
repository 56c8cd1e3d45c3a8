// Which commands the frame carries out. The frame answers its commands in switches, outside any
// message map, so a menu item would be greyed for want of a handler: the frame's update handler
// enables these. Commands with rules of their own (1001, 1002, layout editing, the sub-screens)
// are decided where those rules are; the ids of windows that are not part of the program yet are
// answered but stay greyed.
#include "app/shell/frame/main_frame.h"

bool CMainFrame::IsCommandBuilt(UINT id) const
{
    switch (id) {
        // The main frame's own windows and actions.
        case 1004: case 1010: case 1015: case 1022: case 1025: case 1103: case 1104: case 1109: case 1112: case 1126:
            return m_isMain;
        // The position calculator, a window of its own.
        case 4003:
        case 1008: case 1011: case 1013: case 1014: case 1016: case 1017: case 1020: case 1021: case 1023:
        case 1024: case 1101: case 1102: case 1107: case 1108: case 1110: case 1111: case 1113: case 1124: case 1125: case 1134:
        case 4201:
            return true;
        // The page commands that change no shown page's layout by themselves (3701, 3703, 3708
        // and 3709 follow whether the page is the user's).
        case 3702: case 3705: case 3706: case 3707:
            return m_pageFrame != nullptr;
        default:
            return id >= 4401 && id <= 6000 && m_pageFrame;
    }
}
