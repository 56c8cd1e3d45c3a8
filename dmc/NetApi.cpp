/*
 * Hands the settings and connection calls of the facade to the one dmc_net instance, so no state
 * is kept here and a bool or count comes back just as dmc_net gave it. The user's name and
 * password take one step more, to the session that dmc_net gives out. Nothing here tests whether
 * the client is started; that test belongs to the server requests, which reach the same instance.
 */
#include "dmc/NetApi.h"

#include "dmc/dmc_net.h"

namespace {

dmc_net& net()
{
    return dmc_net::get_mutable_instance();
}

}  // namespace

void NetApi::SetAppInfo(const std::string& name, const std::string& version)
{
    net().set_app_info(name, version);
}

void NetApi::SetUserInfo(const std::string& user, const std::string& password)
{
    net().session().set_user(user, password);
}

void NetApi::SetProxy(unsigned int type, const std::string& address, const std::string& user,
                      const std::string& password)
{
    net().set_proxy(type, address, user, password);
}

bool NetApi::Start()
{
    return net().start();
}

void NetApi::Stop()
{
    net().stop();
}

bool NetApi::ConnectNM(const std::string& host, int port)
{
    return net().connect_nm(host, port);
}

void NetApi::DisconnectNM()
{
    net().disconnect_nm();
}

bool NetApi::ConnectSvr()
{
    return net().connect_servers();
}

void NetApi::DisconnectSvr()
{
    net().disconnect_servers();
}

bool NetApi::IsConnected()
{
    return net().is_connected();
}

int NetApi::GetQSClientAutoConnectCount()
{
    return net().qs_auto_connect_count();
}

bool NetApi::TestWebWorkSpeed(const std::string& host, int port)
{
    return net().test_speed(host, port);
}

void NetApi::ClearTestWebWorkSpeed()
{
    net().clear_speed_tests();
}
