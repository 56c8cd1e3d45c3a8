/*
 * Keeps one hook table for the process, built on first use.
 */
#include "app/blocks/combo_shell_hooks.h"

ComboShellHooks& GetComboShellHooks()
{
    static ComboShellHooks hooks;
    return hooks;
}
