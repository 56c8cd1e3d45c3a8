/*
 * Keeps a single callback in a function-local static, created on first use; a later registration
 * replaces the earlier one.
 */
#include "app/formulas/dialogs/templates_changed.h"

#include <utility>

namespace {

std::function<void()>& Handler()
{
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void SetTemplatesChangedHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void NotifyTemplatesChanged()
{
    if (Handler()) Handler()();
}
