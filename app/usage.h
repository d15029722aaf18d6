/*
 * Holds the command-line help text. It covers the synopsis of the bomb, detect, fit and filter
 * commands, what each writes and where by default, and how output files are written. It also lists
 * which exit statuses mean success, unreadable input or a failed write, too few faces, and bad
 * usage.
 */
#pragma once

namespace mugzap {

// Continuation lines are indented to line up under the text after "usage: ", and each command's
// details sit ten columns in. As a worked default, bomb on trip.png writes trip-bombed.jpg in the
// current folder, and --rebomb 2 runs three passes with the first, second and third faces as
// sources.
inline constexpr const char* kUsage =
    "usage: mugzap bomb PHOTO [-o OUT.jpg] [--rebomb N] [--blend]\n"
    "       mugzap bomb PHOTO... -d DIR [--rebomb N] [--blend]\n"
    "       mugzap detect PHOTO...\n"
    "       mugzap fit PHOTO [-o OUT.jpg]\n"
    "       mugzap filter NAME [ARGS] PHOTO [-o OUT]\n"
    "\n"
    "  bomb    Find the faces of the photo, paste the first face (from the left)\n"
    "          over all the others, sized, centred and tilted to fit, and write\n"
    "          the result as JPEG (quality 0.8, longer side at most 1024 pixels).\n"
    "          --rebomb N bombs N more times, each time with the next face as\n"
    "          the source. --blend matches each copy's colour and brightness\n"
    "          to the face it covers and blends its edge into the photo.\n"
    "          Default OUT: PHOTO's name with \"-bombed.jpg\" in\n"
    "          place of its extension, in the current folder; with -d DIR, in\n"
    "          DIR, several photos at a time on all cores.\n"
    "  detect  Print the faces found, as JSON: index (left to right), rectangle\n"
    "          and eyes in the fitted photo's points (origin top-left), and the\n"
    "          tilt as angleTag in milliradians.\n"
    "  fit     Turn the photo upright and fit it into 1024 x 1024, as the editor\n"
    "          receives it, and write it as JPEG (quality 0.8). Default OUT:\n"
    "          PHOTO's name with \"-fitted.jpg\", in the current folder.\n"
    "  filter  Run the filter NAME (with its ARGS) over the upright photo at full\n"
    "          size and write the result: JPEG when OUT ends in .jpg or .jpeg, else\n"
    "          PNG. Default OUT: PHOTO's name with \"-NAME.png\". 'mugzap filter\n"
    "          --help' lists the filters and their arguments.\n"
    "\n"
    "Photos larger than 1024 pixels on a side are first fitted into 1024 x 1024.\n"
    "Output files are written whole or not at all; OUT may be - (standard output),\n"
    "a pipe or a device, written straight through. A photo must be a regular file.\n"
    "\n"
    "Exit status: 0 on success; 1 on unreadable input or a failed write; 2 when a\n"
    "photo has fewer than two faces (\"Two or more faces needed for bombing\");\n"
    "64 on bad usage (for filter, also an argument outside its filter's domain).\n"
    "A batch bombs every photo it can read.\n";

}  // namespace mugzap
