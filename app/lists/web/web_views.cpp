/*
 * Maps numeric view types to the runtime classes of the web views, in the one CViewManager the
 * singleton hands out, so that a view can be made from its type number alone.
 */
#include "app/lists/web/web_views.h"

#include "app/lists/web/fund_flow_view.h"
#include "app/lists/web/plain_web_views.h"
#include "app/lists/web/web_f10_view.h"
#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

void RegisterWebViews()
{
    auto& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    views.RegisterViewClass(54, RUNTIME_CLASS(CCloudWebView));
    views.RegisterViewClass(52, RUNTIME_CLASS(CFundFlowView));
    views.RegisterViewClass(64, RUNTIME_CLASS(CInvestmentView));
    views.RegisterViewClass(51, RUNTIME_CLASS(CLiveWebView));
    views.RegisterViewClass(63, RUNTIME_CLASS(CMarketFlashView));
    views.RegisterViewClass(25, RUNTIME_CLASS(CWebF10View));
}
