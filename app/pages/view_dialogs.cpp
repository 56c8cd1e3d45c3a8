/*
 * Holds the process's one ViewDialogs, its members empty until set.
 */
#include "app/pages/view_dialogs.h"

ViewDialogs& GetViewDialogs()
{
    static ViewDialogs dialogs;
    return dialogs;
}
