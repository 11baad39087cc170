/*
 * Holds the fixed table of vxicon's ten commands and looks them up by name. Each entry gives the
 * command's name, its one-line summary, its usage line, its help text and the function that runs
 * it. The table lives for the whole program, so CommandTable hands out a span over it and
 * FindCommand a pointer into it, without copying. The usage and help texts are plain literals, not
 * derived from each command's option parsing, so a change to a command's options needs its text
 * here changed to match.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <iterator>

namespace {
// Entries are aggregate-initialised in TCommand's field order, so Name, Summary, Usage, Help and
// Run must stay in that order. Every string is a literal with static storage, which keeps the
// string_views valid. CommandTable returns the entries in this order. Help texts are raw strings,
// so backslashes, as in \Icons\Tools, and quotes stand as written, and each line break inside one
// is part of the text. formats takes no arguments, so its usage is empty.
const TCommand kCommands[] = {
    {"info", "list the pages of icon and cursor files", "FILE...",
     R"(List the pages of icon and cursor files (ICO, CUR): one line per page with its
index, width, height, bit count, byte size and kind (png or bmp), tab-separated.
With several files each file's lines follow its name.)",
     RunInfo},
    {"list", "list the icons of icon files, libraries, executables and pictures", "FILE...",
     R"(List the icons of icon files, libraries, executables and pictures (ICO, CUR,
ICL, EXE, DLL, CPL, OCX, ILB and the picture formats): one line per icon with the
file, the icon's index, its name and its pages as WxHxB, tab-separated. For a
publish library (.spl) the icons of each library it holds, the file shown as
FILE.spl:LIBRARY.)",
     RunList},
    {"extract", "write every icon of files or folders into a folder", "[-r] [-o DIR] [-f EXT] [-s WxH] FILE...",
     R"(Write every icon of each file into a folder, one file per icon, and print
"FILE: N icons" for each file.

  -r        the arguments are folders: every file under them, sub-folders
            included, that holds icons (icon, cursor and library files,
            programs; pictures are skipped) is read, in name order, files in
            parallel; the output folder itself is not read; a last line
            "Extract icons finished, find N icons" gives the total
  -o DIR    the folder (default: the current folder)
  -f EXT    the format: ico (default), icl, bmp, png, jpg, tif or any other
            writable format of 'vxicon formats'; icl writes one library per
            file, a second source of the same name to NAME_1.icl
  -s WxH    the icon drawn at this one size instead of all its pages)",
     RunExtract},
    {"pack", "write the icons of files as one library", "OUT.icl FILE...",
     R"(Write all icons of the files, in order and with their names, as one library
OUT.icl.)",
     RunPack},
    {"publish", "pack icon libraries into one publish library, an .spl package",
     "[--title T] [--collector C] [--description D] [--category PATH] OUT.spl LIBRARY.icl...",
     R"(Pack icon libraries (ICL files) into one publish library OUT.spl, the package the
program's import and 'vxicon unpack' read: a header naming the package and each
library, then the libraries' contents compressed as 'compress' does (the payload
reads back with 'uncompress').

  --title T         the package's title (default: OUT's name)
  --collector C     who collected it, for the package and each library
  --description D   a free text
  --category PATH   the library folder of every library, such as \Icons\Tools
                    (default: the root))",
     RunPublish},
    {"unpack", "unpack the icon libraries of .spl packages", "[-o DIR] FILE.spl...",
     R"(Unpack every icon library of each publish library into a folder, each in the
sub-folder its category names, and print the libraries written. A name that is
taken gets a number: name1.icl, name2.icl ... Categories and file names cannot
lead out of the folder: "..", "." and empty levels are dropped, and only the last
part of a file name is used.

  -o DIR    the folder (default: the library folder of the program home; the
            libraries are then also listed in the library tree))",
     RunUnpack},
    {"gallery", "write an HTML gallery of the icons of files",
     "[-o DIR] [-t TITLE] [-f EXT] [-s WxH] [--cols N] [--rows N] FILE...",
     R"(Write an HTML gallery of the icons of the files: a picture per icon and pages
of cells that show them, with links from page to page. Prints the pages written.

  -o DIR       the folder (default: the current folder)
  -t TITLE     the pages' title (default: the first file's name)
  -f EXT       the pictures' format (default png)
  -s WxH       each icon's page nearest this size (default 32x32)
  --cols N     cells across a page, 1 to 32 (default 8)
  --rows N     cells down a page, 1 to 32 (default 8))",
     RunGallery},
    {"convert", "make an icon file with a page per size from pictures",
     "[-s SIZES] [-d DEPTH] [-t X,Y] [-f FORMAT] -o OUT.ico PICTURE...",
     R"(Make one icon with a page per size from pictures (any picture format that
'vxicon formats' reads). Each page is the whole picture centred on a transparent
square, brought to the size by area averaging and to the depth by the icon
kernel's colour reduction. 32-bit pages keep the picture's alpha; pages above 128
pixels a side are stored PNG-compressed.

  -o OUT      the file to write
  -s SIZES    the pages' sizes, 1 to 256, comma-separated
              (default 16,24,32,48,256)
  -d DEPTH    bits per pixel: 1, 4, 8, 16, 24 or 32 (default 32); below 32 the
              picture's transparent parts lie over white
  -t X,Y      on every page the pixels of the colour found at the picture's
              pixel X,Y (counted from the top-left) become transparent
  -f FORMAT   ico, an icon file (the default), or icl, a library holding the
              icon under the first picture's name (the default for OUT.icl)

With several pictures each page comes from the nearest picture: the smallest
whose longer side is at least the page's size, or the largest when none is that
large.)",
     RunConvert},
    {"search", "find icons by name, colours and size in libraries", "[-c DEPTHS] [-s SIZES] [-o OUT.icl] KEYWORD [LIBRARY...]",
     R"(Find the icons whose names contain KEYWORD (letters a to z in either case) and
that have a page of the chosen colour depths and sizes, in the libraries given, or
in every library of the library tree when none is given. Prints the icons found as
'vxicon list' does: the library, the icon's index, its name and its pages.

  -c DEPTHS   bit counts, such as 8,32: 1, 4, 8, 15, 16, 24, 32 (default: all)
  -s SIZES    square sizes, such as 16,48,other: 16, 24, 32, 48, 64, 80, 96,
              128, and other for every other or not square page (default: all)
  -o OUT.icl  also write the icons found, in order, as one library)",
     RunSearch},
    {"formats", "list the picture formats", "",
     R"(List the picture formats, one a line: the extensions, the description, and
whether they are read and written, tab-separated.)",
     RunFormats},
};
}

// The span covers the static array, so the span and the views in it stay valid for the program's
// whole run.
std::span<const TCommand> CommandTable() { return kCommands; }

// Answers the entry whose name equals the given one exactly, or nullptr when there is none.
const TCommand* FindCommand(std::string_view name)
{
    // Projects each entry onto Name and compares with string_view equality, which is
    // case-sensitive, so "Info" finds nothing. If two entries shared a name, the first would be
    // found.
    auto found = std::ranges::find(kCommands, name, &TCommand::Name);
    // The end iterator means no match. Otherwise the answer is the address of the found element, a
    // pointer into the static array.
    return found == std::end(kCommands) ? nullptr : &*found;
}
