#include "app/account/cloud_failure.h"

#include "app/account/cloud_http.h"
#include "base/common/xstr.h"

namespace {

constexpr int32_t kRefusedUser = 401;

std::wstring Wide(const std::string& gbk) { return XStr::ASC2UNC(gbk).GetString(); }

// The reasons every request shares; empty when the service answered and did not refuse.
std::wstring CommonReason(const CCloudHttp& http)
{
    if (http.GetLastResult() != 0) return L"无法连接云端选股服务，请检查网络连接后再试。";
    if (http.GetServiceCode() == kRefusedUser)
        return L"云端选股服务不接受当前登录的用户，请用已开通云服务的用户登录后再试。";
    return {};
}

}  // namespace

std::wstring SelectionLookupFailure(const CCloudHttp& http, const std::string& name)
{
    if (std::wstring common = CommonReason(http); !common.empty()) return common;
    // A code of its own says the service does not know the name; no code, that no reply was read.
    return http.GetServiceCode() != 0 ? L"云端没有找到选股策略“" + Wide(name) + L"”。"
                                      : L"云端选股服务没有回答策略“" + Wide(name) + L"”的查询，请稍后再试。";
}

std::wstring SelectionRunFailure(const CCloudHttp& http, const std::string& names)
{
    const std::wstring common = CommonReason(http);
    return common.empty() ? L"云端未能执行选股策略“" + Wide(names) + L"”，请稍后再试。" : common;
}
