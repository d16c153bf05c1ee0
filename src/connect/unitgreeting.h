#pragma once

// The greeting by which the panel recognises the unit after opening a link: the
// panel writes one request byte and the unit answers with two fixed bytes. The
// serial bridge and the network interface of the unit each have their own pair.
// None of the four bytes is A5, so a greeting never looks like the start of a frame.

constexpr char serialGreetingRequest = char(0x3F);
constexpr char serialGreetingAnswer[2] = { char(0x5A), char(0xC3) };
constexpr char networkGreetingRequest = char(0x4E);
constexpr char networkGreetingAnswer[2] = { char(0x5A), char(0xE1) };
