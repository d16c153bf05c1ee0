#pragma once

#include <QByteArray>

// The faults the simulated unit can be told to show. Every field can be changed
// while the unit runs; the next answer uses the new values.
struct UnitFaults
{
    // Answers nothing at all, greetings included (frames are still logged).
    bool silent = false;
    // Every answer, greetings included, leaves this many milliseconds late. In line
    // mode it adds to lineLatencyMs.
    int lateMs = 0;
    // Above 0: a frame's answer leaves in two writes, the first splitAt bytes at
    // once and the rest splitGapMs later; meanwhile the unit answers nothing else.
    // Ignored in line mode, whose answers always leave in pieces.
    int splitAt = 0;
    int splitGapMs = 120;
    // FF bytes put in front of every frame's answer.
    int leadingFF = 0;
    // Size of the user-mode upload: 199 is the unit's own, 160 the short form the
    // panel also takes; any other size is a wrong-size answer (cut or zero-padded).
    int userModeSize = 199;
    // At 0 or above: userModeSize holds for that many more user-mode answers only,
    // later ones have the unit's own 199 bytes. Below 0: for every answer.
    int userModeSizeCount = -1;
    // Bytes put in front of every answer that begins 35 82 (acknowledgements, user-mode
    // uploads, effect-mode answers), behind any leading FF: line noise, or a late answer
    // to an earlier frame arriving in the same read. Upload blocks are left alone.
    QByteArray prefix;
    // Bytes put in front of every upload block, behind any leading FF.
    QByteArray blockPrefix;
    // Every frame's answer is replaced by as many bytes of noise, none of which
    // can start an acknowledgement (35), an upload block (10) or a leading FF.
    bool garbage = false;
    // When false, a frame equal to the last one the unit answered gets no answer: a unit
    // that answers each request once, so the link must take that one answer. Frames
    // received while silent are not answered and so do not count.
    bool answerRepeats = true;
    // At 0 or above: line mode, answers leave as the unit's 115200-baud line and its USB
    // bridge deliver them, so a reader can find any part of an answer on the line. Every
    // answer, greetings included and with the faults above applied to its bytes, starts
    // lineLatencyMs (plus lateMs) after its request was received, but never before the
    // answer ahead of it has left: the line is one wire, answers follow back to back in
    // the order of their requests. Its bytes take 86.8 us each (10 bits at 115200 baud)
    // and leave in writes of up to linePieceBytes bytes (at least 1), each written when its
    // last byte has crossed the line. The unit goes on reading and answering meanwhile; an
    // answer taken onto the line leaves whole whatever the faults become. The network unit
    // paces its answers the same way, though its socket may merge the writes. Below 0:
    // every answer is one write.
    int lineLatencyMs = -1;
    int linePieceBytes = 32;
    // Line mode: a request received while an earlier answer still waits for its latency
    // or is on the line is answered right behind that one, back to back, as a unit that
    // queues requests does; otherwise its answer waits for its own latency.
    bool queuedBackToBack = false;
    // Serial only: on a greeting request the unit hangs up its end of the line and
    // answers nothing more, as a bridge pulled out during the greeting does.
    bool hangUpOnGreeting = false;
};
