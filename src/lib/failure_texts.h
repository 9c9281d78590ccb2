// The messages that the page tells apart by their words. A command's failure carries
// nothing but the pupil's text (result.h), so where the page answers one failure
// differently from the rest (asks before overwriting a file that changed on disk, keeps
// a file that was made elsewhere, names the cause of a failed save), it compares the
// message with its own copy of these texts, web/src/native/failure-texts.js.
// web/tests/unit/failure-texts.test.js reads this header and fails while a text here
// and its copy there differ: reword both together, and give a new one its copy.
#pragma once

#include <string_view>

// The refusal of a save whose file is no longer the version the page last saw.
inline constexpr std::string_view kFileChangedOnDisk =
    "다른 프로그램이 컴퓨터의 파일을 바꾸었거나 지웠습니다. 이 파일을 마지막으로 열거나 저장한 뒤로 "
    "내용이 달라졌습니다.";
// The refusal of a create or a rename where something already is.
inline constexpr std::string_view kNameTaken = "이미 같은 이름의 파일이 있습니다.";
// A project folder that is gone, or is not a folder.
inline constexpr std::string_view kFolderNotFound = "프로젝트 폴더를 찾을 수 없습니다.";
// What frames the system's error code at the end of a message that carries one
// (os_error_text): the page reads the code back to name the cause of a failed save.
inline constexpr std::string_view kOsErrorCodeBefore = " (os error ";
inline constexpr std::string_view kOsErrorCodeAfter = ")";
