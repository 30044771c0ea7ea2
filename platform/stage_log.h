// The start's stages on standard error, for finding where a start stalls on
// a machine, and the display's changes after it (F11, where the picture is
// placed, a lost display): set INVITRO_LOG_STAGES to anything but "" or
// "0".  Off by default.  Each stage is one line, "invitro: <ms> ms, <n>
// presented: <stage>", timed from the first line, with the frames presented
// so far; while frames are presented, their count follows once a second.
// Nothing here allocates, and no frame's pixels change.
#pragma once

namespace invitro::stage_log {

bool Enabled();
// One stage reached; `detail` may be null.
void Stage(const char* stage, const char* detail = nullptr);
// A frame was presented: counted, the count told once a second.
void FramePresented();

}  // namespace invitro::stage_log
