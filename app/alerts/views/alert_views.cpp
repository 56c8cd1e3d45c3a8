/*
 * Tells the application's one view manager which class to create for each view type number, so
 * that a page can be opened by number alone. It has to run before a view of these types is asked
 * for.
 */
#include "app/alerts/views/alert_views.h"

#include "app/alerts/views/report_views.h"
#include "app/alerts/views/ta_yun_info_view.h"
#include "app/alerts/views/tactics_select_view.h"
#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

void RegisterAlertViews()
{
    auto& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    // RUNTIME_CLASS hands over the MFC class record, through which an object can be created
    // without naming its type. For the report classes the number must equal what their GetViewType
    // returns, so change both together.
    views.RegisterViewClass(39, RUNTIME_CLASS(CTAYunInfoView));
    views.RegisterViewClass(40, RUNTIME_CLASS(CTAYunReportView));
    views.RegisterViewClass(53, RUNTIME_CLASS(CSchoolPoolReportView));
    views.RegisterViewClass(55, RUNTIME_CLASS(CYunSelReportView));
    views.RegisterViewClass(56, RUNTIME_CLASS(CTacticsSelectView));
    views.RegisterViewClass(57, RUNTIME_CLASS(CTacticsSelectReport));
    views.RegisterViewClass(58, RUNTIME_CLASS(CTacticsSelectRankingReport));
    views.RegisterViewClass(61, RUNTIME_CLASS(CTAYunMIndexReportView));
    views.RegisterViewClass(62, RUNTIME_CLASS(CPhaseStatReport));
    views.RegisterViewClass(65, RUNTIME_CLASS(CIndustryGiantView));
}
