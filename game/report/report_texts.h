/*
 * Holds the report's wording as compile-time C strings, from whole sentences to captions, row
 * names and bare units. The pieces carry no joining spaces or colons, so code that combines them
 * must supply the separators. Each constant is inline, so the files that include the header share
 * one definition. As the tables translate from this English wording, a changed text needs its
 * table entries changed with it.
 */
#pragma once
// Every text the operator's report shows, in English (the language tables translate from these).

namespace game::report_texts {

inline constexpr const char* Title = "Operator's report";
inline constexpr const char* You = "You";
inline constexpr const char* Expert = "Expert";
inline constexpr const char* NoAttempts = "No attempts recorded yet. Finish a job to see its report.";
// A dash rather than an empty string, so the cell visibly holds something.
inline constexpr const char* NoExpert = "-";
inline constexpr const char* Time = "Time";
inline constexpr const char* Stars = "Stars";
inline constexpr const char* Cycles = "Dig cycles";
inline constexpr const char* CycleTime = "Cycle time (mean)";
// The four phase names are lower case, unlike the row names around them, so they read as parts of
// a longer line.
inline constexpr const char* Dig = "dig";
inline constexpr const char* SwingLoaded = "swing loaded";
inline constexpr const char* Dump = "dump";
inline constexpr const char* SwingBack = "swing back";
inline constexpr const char* Fill = "Fill at lift-off";
inline constexpr const char* Spillage = "Spillage";
inline constexpr const char* SwingAngle = "Swing angle";
inline constexpr const char* Idle = "Idle time";
inline constexpr const char* Damage = "Damage";
inline constexpr const char* Utility = "Closest to water main";
inline constexpr const char* MultiMotion = "Two motions at once";
inline constexpr const char* Outcome = "Result";
inline constexpr const char* Finished = "finished";
inline constexpr const char* Crashed = "crashed";
inline constexpr const char* WaterMain = "burst the water main";
inline constexpr const char* CycleChart = "Cycle times in this attempt";
inline constexpr const char* NoCycles = "No dig cycles in this attempt";
inline constexpr const char* CurveTime = "Time per attempt";
inline constexpr const char* CurveFill = "Fill at lift-off per attempt";
inline constexpr const char* CurveSpillage = "Spillage per attempt";
inline constexpr const char* CurveStars = "Stars per attempt";
inline constexpr const char* ExpertCaption = "expert";
inline constexpr const char* YourCycleTime = "Your cycle time";
// Same wording as ExpertCaption but a separate constant, so either can be reworded without
// touching the other.
inline constexpr const char* ExpertCycleTime = "expert";
inline constexpr const char* AttemptOf = "Attempt";
inline constexpr const char* Exported = "History saved to";
inline constexpr const char* ExportFailed = "The history could not be saved";
inline constexpr const char* SharingOn = "Sharing: on";
inline constexpr const char* SharingOff = "Sharing: off";
inline constexpr const char* WatchReplay = "Watch replay";
inline constexpr const char* NoRecording = "This attempt has no recording to watch.";
inline constexpr const char* RecordingRefused =
    "This recording was made with a different version of this level and cannot be played again.";
inline constexpr const char* Replay = "REPLAY";
inline constexpr const char* Play = "Play";
inline constexpr const char* Pause = "Pause";
inline constexpr const char* BackToReport = "Back to report";
// {0} is plain text here; the code using the string has to put the number in. With 3 it reads "3 s
// behind the expert".
inline constexpr const char* BehindExpert = "{0} s behind the expert";
inline constexpr const char* AheadOfExpert = "{0} s ahead of the expert";
inline constexpr const char* LevelWithExpert = "Level with the expert";
inline constexpr const char* GhostShown = "The expert's ghost digs beside you";
inline constexpr const char* Seconds = "s";
// A lone percent sign is not a valid printf format, so pass this as an argument and not as the
// format string.
inline constexpr const char* Percent = "%";
inline constexpr const char* Degrees = "deg";
inline constexpr const char* Meters = "m";

}  // namespace game::report_texts
