#pragma once

// The kind of a message: its picture and its buttons.
enum PromptType : int {
    PromptError = 0,       // error picture, OK
    PromptDevice = 1,      // device picture, OK
    PromptErrorCancel = 2, // error picture, Cancel and OK
};

// Every message the panel shows in its message dialogs. The texts are the untranslated
// sources, translated in the QLabel context when shown; the table is the one place a
// message is written, so whatever measures or translates them finds them all here.
enum class Message : int {
    SerialConnectFailed,
    SerialNoResponse,
    SerialPortLost,
    NetworkConnectFailed,
    NetworkNoResponse,
    EffectModeLoaded,
    UserModeLoaded,
    UserModeUnreadable,
    FactoryResetDone,
    Connected,
    DataSaved,
    DataNotCreated,
    DataNotWritten,
    FileRecalled,
    ConfirmFactoryReset,
    Count
};

// A message's title and text (untranslated) and its kind.
struct PromptMessage
{
    const char *title;
    const char *text;
    PromptType type;
};

// The title, text and kind of one message; every Message below Count has one.
const PromptMessage &promptMessage(Message id);
