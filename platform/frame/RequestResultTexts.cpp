/*
 * Maps result codes to the Chinese messages shown to the user. Three constant tables share one row
 * type and one search, and each public function only picks its table. The tables overlap but are
 * not interchangeable: a code may be missing from one or worded differently in another, so a new
 * code has to be added to each table whose callers can meet it.
 */
#include "platform/frame/RequestResultTexts.h"

#include "platform/frame/ResultCodes.h"

#include <span>

namespace
{

struct ResultText
{
    u32 nCode;
    const char* pszText;
};

// The four ERR_ENTER_FAILED codes share one text, so the message alone does not tell which of them
// came.
constexpr ResultText REQUEST_RESULT_TEXTS[] = {
    {ERR_OBJECT_NOT_FOUND, "对象不存在。"},
    {ERR_OBJECT_EXISTS, "对象已存在。"},
    {ERR_REQUEST_FAILED, "请求处理失败。"},
    {ERR_UNSUPPORTED_REQUEST, "不支持的请求。"},
    {ERR_AUTH_FAILED, "用户认证失败。"},
    {ERR_GAME_NOT_READY_TO_WATCH, "游戏还没有准备好,请稍候再旁观。"},
    {ERR_NO_ONLOOKER_SEAT, "没有空余的旁观位置。"},
    {ERR_ENTER_FAILED, "进入游戏失败，请重新开始。"},
    {ERR_ENTER_FAILED_2, "进入游戏失败，请重新开始。"},
    {ERR_ENTER_FAILED_3, "进入游戏失败，请重新开始。"},
    {ERR_ENTER_FAILED_4, "进入游戏失败，请重新开始。"},
};

// Each code here is in the full table too, but not the reverse: ERR_WRONG_PASSWORD, for one, gives
// null here and a text there.
constexpr ResultText SERVER_ERROR_TEXTS_SHORT[] = {
    {ERR_NOT_SUPPORTED, "该功能暂不支持。"},
    {ERR_MAINTENANCE, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {ERR_SESSION_INVALID, "请求失败，请您重新登录大厅进行身份验证。"},
    {ERR_RELOGIN_REQUIRED, "请求失败，请您重新登录大厅进行身份验证。"},
    {ERR_PASSWORD_LENGTH, "密码位数不正确。"},
    {ERR_NOT_LOGGED_IN, "请先登录游戏大厅。"},
    {ERR_ROOM_CLOSED, "对不起，此房间已关闭，请到别的房间。"},
    {ERR_ROOM_PAUSED, "该房间暂时关闭，请换一个房间。"},
    {ERR_ROOM_NOT_OPEN, "房间未开放。"},
    {ERR_SERVER_BUSY, "服务器繁忙！"},
    {ERR_ACCOUNT_DISABLED, "帐户已被禁用，请与管理员联系。"},
};

// 60023 reads differently here than in the short table; both texts stand.
constexpr ResultText SERVER_ERROR_TEXTS[] = {
    {ERR_OBJECT_NOT_FOUND, "对象不存在。"},
    {ERR_OBJECT_EXISTS, "对象已存在。"},
    {ERR_REQUEST_FAILED, "请求处理失败。"},
    {ERR_INVALID_PARAMETER, "无效的参数。"},
    {ERR_WRONG_PASSWORD, "密码错误。"},
    {ERR_UNSUPPORTED_REQUEST, "不支持的请求。"},
    {ERR_NOT_SUPPORTED, "该功能暂不支持。"},
    {ERR_MAINTENANCE, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {ERR_PASSWORD_TOO_SIMPLE, "密码太简单，容易被盗号，请换一个密码。"},
    {ERR_SESSION_INVALID, "与服务器连接已经断开。"},
    {ERR_RELOGIN_REQUIRED, "请求失败，请您重新登录大厅进行身份验证。"},
    {ERR_NO_PERMISSION, "没有许可！"},
    {ERR_PASSWORD_LENGTH, "密码位数不正确。"},
    {ERR_NOT_LOGGED_IN, "请先登录游戏大厅。"},
    {ERR_ROOM_CLOSED, "对不起，此房间已关闭，请到别的房间。"},
    {ERR_USERNAME_LENGTH, "用户名位数不正确。"},
    {ERR_ROOM_PAUSED, "该房间暂时关闭，请换一个房间。"},
    {ERR_ID_NUMBER_INVALID, "身份证号码无效，请准确输入您本人的身份证号码。"},
    {ERR_REAL_NAME_INVALID, "真实姓名无效，请准确输入您本人的真实姓名。"},
    {ERR_ROOM_NOT_OPEN, "房间未开放。"},
    {ERR_SERVER_BUSY, "服务器繁忙！"},
    {ERR_ACCOUNT_DISABLED, "帐户已被禁用，请与管理员联系。"},
};

// Scans from the top and returns the first match, so a second row with the same code would never
// be reached. The result points to a string literal: it stays valid for the whole run and must not
// be freed.
const char* FindIn(std::span<const ResultText> table, u32 nCode)
{
    for (const ResultText& row : table)
    {
        if (row.nCode == nCode)
            return row.pszText;
    }
    return nullptr;
}

} // namespace

const char* FindRequestResultText(u32 nCode)
{
    return FindIn(REQUEST_RESULT_TEXTS, nCode);
}

const char* FindServerErrorTextShort(u32 nCode)
{
    return FindIn(SERVER_ERROR_TEXTS_SHORT, nCode);
}

const char* FindServerErrorText(u32 nCode)
{
    return FindIn(SERVER_ERROR_TEXTS, nCode);
}
