#pragma once
// The project's own addresses, kept here only: every command and text that names one
// takes it from here.
#include <string_view>

inline constexpr std::string_view kHomePage = "https://vexilon.example/";
inline constexpr std::string_view kNewVersionPage = "https://vexilon.example/download/";
inline constexpr std::string_view kSupportMail = "support@vexilon.example";
inline constexpr std::string_view kSupportMailSubject = "About Vexilon Pro 4.11";
// Where "Release to" mails a library for the project's collection.
inline constexpr std::string_view kLibrarySubmissionMail = "libraries@vexilon.example";

// The built-in index servers of the icon download, offered while the server list is empty.
struct TIndexServer {
    std::string_view Name, BaseUrl;
};
inline constexpr TIndexServer kBuiltInIndexServers[] = {
    {"Vexilon Pro", "https://vexilon.example/iconweb/"},
    {"Vexilon Icon Partners", "https://icons.vexilon.example/index"},
};
