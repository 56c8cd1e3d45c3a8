/*
 * Tells the view factory which class belongs to which view type number, two of them directly and
 * the others through the registration functions of their own views.
 */
#include "app/lists/info/info_views.h"

#include "app/lists/info/f10_view.h"
#include "app/lists/info/quote_info_view.h"
#include "app/lists/info/symbol_quote_view.h"
#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

void RegisterInfoViews()
{
    auto& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    views.RegisterViewClass(5, RUNTIME_CLASS(CQuoteInfoView));
    views.RegisterViewClass(45, RUNTIME_CLASS(CQuoteInfoExView));
    RegisterSymbolQuoteView();
    RegisterF10View();
}
