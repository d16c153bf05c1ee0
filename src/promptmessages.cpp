/*
 * Keeps the title, text and kind of each message in one constant table and hands out rows by enum
 * value. Position alone links Message to the table, so the two must be changed together and in the
 * same order. QT_TRANSLATE_NOOP only marks a string for extraction and returns it unchanged, so
 * whoever shows a row must still translate it in the QLabel context.
 */
#include "promptmessages.h"

#include <QtGlobal>

#include <iterator>

namespace {
// In the order of Message.
const PromptMessage promptMessages[] = {
    { QT_TRANSLATE_NOOP("QLabel", "连接设备失败！"),
      QT_TRANSLATE_NOOP("QLabel", "连接设备失败！请检查数据连接线是否接好，以及软件版本是否与设备配套！"), PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "设备没反应了！"),
      QT_TRANSLATE_NOOP("QLabel", "请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！"), PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "设备没反应了！"), QT_TRANSLATE_NOOP("QLabel", "USB接口已断开！"), PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "连接设备失败！"),
      QT_TRANSLATE_NOOP("QLabel", "连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！"), PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "设备没反应了！"),
      QT_TRANSLATE_NOOP("QLabel", "请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！"), PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "调用完成！"), QT_TRANSLATE_NOOP("QLabel", "效果模式调用完成！"), PromptDevice },
    { QT_TRANSLATE_NOOP("QLabel", "调用完成！"), QT_TRANSLATE_NOOP("QLabel", "用户模式调用完成！"), PromptDevice },
    { QT_TRANSLATE_NOOP("QLabel", "调用失败！"), QT_TRANSLATE_NOOP("QLabel", "设备返回的用户模式数据有误，请重试！"),
      PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "恢复成功！"), QT_TRANSLATE_NOOP("QLabel", "成功恢复出厂设置！"), PromptDevice },
    { QT_TRANSLATE_NOOP("QLabel", "连接完成！"), QT_TRANSLATE_NOOP("QLabel", "     设备连接完成！"), PromptDevice },
    { QT_TRANSLATE_NOOP("QLabel", "保存数据"), QT_TRANSLATE_NOOP("QLabel", "数据保存完成"), PromptDevice },
    { QT_TRANSLATE_NOOP("QLabel", "保存数据"),
      QT_TRANSLATE_NOOP("QLabel", "数据未保存：无法在此位置创建文件（文件夹不存在或没有写入权限）。"), PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "保存数据"),
      QT_TRANSLATE_NOOP("QLabel", "数据未保存：写入失败（磁盘可能已满），原有文件未改动。"), PromptError },
    { QT_TRANSLATE_NOOP("QLabel", "从电脑调用"), QT_TRANSLATE_NOOP("QLabel", "参数导入完成！"), PromptDevice },
    { QT_TRANSLATE_NOOP("QLabel", "恢复出厂设置"), QT_TRANSLATE_NOOP("QLabel", "是否恢复出厂设置？"),
      PromptErrorCancel },
};
// This catches a missing or extra row but not two swapped ones, which would compile and show the
// wrong text.
static_assert(std::size(promptMessages) == size_t(Message::Count), "one entry per Message");
} // namespace

const PromptMessage &promptMessage(Message id)
{
    // There is no range check: id must be below Count, which is 15 while the last row is 14.
    return promptMessages[int(id)];
}
