#pragma once

// The unit's piecewise-linear frequency scale (index 0..2855 for 20 Hz..20 kHz in
// steps of 1, 2, 3, 4 and 10 Hz) and the single-byte value encodings.

// Index of a frequency in hertz; integer divisions truncate. Frequencies below 20 Hz
// give index 0, above 20 kHz index 2855.
int hzToIndex(int hz);
// Frequency in hertz of a scale index; the index is held to 0..2855 first.
int indexToHz(int index);
// Float to int as frames and images need it: toward zero, never rounded; NaN gives 0 and
// values beyond the int range saturate instead of overflowing the conversion.
int truncateToInt(float value);
// Frequency in hertz of a stored high cut, (kHz - 4) x 100: 4 kHz and 10 Hz a step.
int highCutToHz(int value);
// The stored high cut of a frequency in hertz, the inverse of highCutToHz; a frequency
// between two steps falls to the step below (the division truncates toward zero).
int hzToHighCut(int hz);
// Uploaded gain byte (gain + 120) to tenths of a decibel.
int byteToGain10(int byte);

// Tenths of a decibel to the frame's gain byte value.
int gain10ToByte(int gain10);
// Decibels to the frame's gain byte value.
float dbToGainByte(float db);
// Frame gain byte value to tenths of a decibel.
float gainByteToGain10(float byte);
// Frame gain byte value (in tenths) to decibels.
float gainByteToDb(double byte);
// 0.3 for any number, 0 for NaN.
float constantPointThree(float x);
// Returns its argument.
void *passThrough(void *p);
