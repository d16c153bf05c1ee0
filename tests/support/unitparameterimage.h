#pragma once

#include <QByteArray>

// The simulated unit's parameters: the 254-byte download image (the saved-file
// order in download encoding, music input before the exciter) plus the two values
// only upload block 5 carries, the equaliser mode word and the key shift.
class UnitParameterImage
{
public:
    static constexpr int ImageSize = 254;
    static constexpr int CurrentModeOffset = 235;
    static constexpr int EffectModeOffset = 245;

    // The unit's factory settings.
    UnitParameterImage();

    // The 254 download-image bytes.
    QByteArray bytes() const { return image; }
    // Replaces the download image; a wrong size is cut or zero-padded to 254 bytes.
    void setBytes(const QByteArray &bytes);
    // One byte of the download image (0..253).
    int byte(int offset) const;
    // Sets one byte of the download image; offsets outside it are ignored.
    void setByte(int offset, int value);

    // Takes a parameter frame's payload (module, parameter, value..., sum) into the
    // image; false when it names no parameter the image holds.
    bool applyParameter(const QByteArray &payload);
    // Takes the parameter part of a user mode (what the user-mode upload carries).
    void loadUserMode(const UnitParameterImage &mode);

    // Upload block k (1..5): 10 k and its payload; empty for any other k.
    QByteArray uploadBlock(int k) const;
    // The 199-byte user-mode upload for mode m: 35 82 09 m, then the payloads of blocks 1 to 3.
    QByteArray userModeUpload(int m) const;
    // The effect-mode answer: 35 82 04 1B and the ten values of that mode.
    QByteArray effectModeAnswer(int mode) const;

    int eqMode = 127;
    int musicKey = 5;

private:
    bool applyBand(const QByteArray &payload);

    QByteArray image;
};
