// The SVG content of the Lucide icons the program draws: each entry is the child elements of
// the icon's 24 x 24 document without the root element, so stroke and fill come from the root
// that Icon writes around them. Taken from lucide-static 1.87.0; the licence is in LICENSE
// beside this file. Two icons carry newer names there: chart-column was bar-chart-3 and
// ellipsis was more-horizontal.

#include <design/icons/LucideMarkup.h>

#include <array>

namespace {

// In the order of Lucide's cases.
constexpr std::array<const char*, 31> markups = {
    // chart-column (was bar-chart-3)
    R"svg(<path d="M3 3v16a2 2 0 0 0 2 2h16" /><path d="M18 17V9" /><path d="M13 17V5" /><path d="M8 17v-3" />)svg",
    // list-todo
    R"svg(<path d="M13 5h8" /><path d="M13 12h8" /><path d="M13 19h8" /><path d="m3 17 2 2 4-4" /><rect x="3" y="4" width="6" height="6" rx="1" />)svg",
    // log-in
    R"svg(<path d="m10 17 5-5-5-5" /><path d="M15 12H3" /><path d="M15 3h4a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2h-4" />)svg",
    // log-out
    R"svg(<path d="m16 17 5-5-5-5" /><path d="M21 12H9" /><path d="M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4" />)svg",
    // panel-right
    R"svg(<rect width="18" height="18" x="3" y="3" rx="2" /><path d="M15 3v18" />)svg",
    // pencil-line
    R"svg(<path d="M13 21h8" /><path d="m15 5 4 4" /><path d="M21.174 6.812a1 1 0 0 0-3.986-3.987L3.842 16.174a2 2 0 0 0-.5.83l-1.321 4.352a.5.5 0 0 0 .623.622l4.353-1.32a2 2 0 0 0 .83-.497z" />)svg",
    // settings
    R"svg(<path d="M9.671 4.136a2.34 2.34 0 0 1 4.659 0 2.34 2.34 0 0 0 3.319 1.915 2.34 2.34 0 0 1 2.33 4.033 2.34 2.34 0 0 0 0 3.831 2.34 2.34 0 0 1-2.33 4.033 2.34 2.34 0 0 0-3.319 1.915 2.34 2.34 0 0 1-4.659 0 2.34 2.34 0 0 0-3.32-1.915 2.34 2.34 0 0 1-2.33-4.033 2.34 2.34 0 0 0 0-3.831A2.34 2.34 0 0 1 6.35 6.051a2.34 2.34 0 0 0 3.319-1.915" /><circle cx="12" cy="12" r="3" />)svg",
    // x
    R"svg(<path d="M18 6 6 18" /><path d="m6 6 12 12" />)svg",
    // arrow-up
    R"svg(<path d="m5 12 7-7 7 7" /><path d="M12 19V5" />)svg",
    // chevron-down
    R"svg(<path d="m6 9 6 6 6-6" />)svg",
    // ellipsis (was more-horizontal)
    R"svg(<circle cx="12" cy="12" r="1" /><circle cx="19" cy="12" r="1" /><circle cx="5" cy="12" r="1" />)svg",
    // trash-2
    R"svg(<path d="M10 11v6" /><path d="M14 11v6" /><path d="M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6" /><path d="M3 6h18" /><path d="M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2" />)svg",
    // check
    R"svg(<path d="M20 6 9 17l-5-5" />)svg",
    // download
    R"svg(<path d="M12 15V3" /><path d="M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4" /><path d="m7 10 5 5 5-5" />)svg",
    // list-checks
    R"svg(<path d="M13 5h8" /><path d="M13 12h8" /><path d="M13 19h8" /><path d="m3 17 2 2 4-4" /><path d="m3 7 2 2 4-4" />)svg",
    // pencil
    R"svg(<path d="M21.174 6.812a1 1 0 0 0-3.986-3.987L3.842 16.174a2 2 0 0 0-.5.83l-1.321 4.352a.5.5 0 0 0 .623.622l4.353-1.32a2 2 0 0 0 .83-.497z" /><path d="m15 5 4 4" />)svg",
    // minus
    R"svg(<path d="M5 12h14" />)svg",
    // plus
    R"svg(<path d="M5 12h14" /><path d="M12 5v14" />)svg",
    // rotate-ccw
    R"svg(<path d="M3 12a9 9 0 1 0 9-9 9.75 9.75 0 0 0-6.74 2.74L3 8" /><path d="M3 3v5h5" />)svg",
    // upload
    R"svg(<path d="M12 3v12" /><path d="m17 8-5-5-5 5" /><path d="M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4" />)svg",
    // play
    R"svg(<path d="M5 5a2 2 0 0 1 3.008-1.728l11.997 6.998a2 2 0 0 1 .003 3.458l-12 7A2 2 0 0 1 5 19z" />)svg",
    // pause
    R"svg(<rect x="14" y="3" width="5" height="18" rx="1" /><rect x="5" y="3" width="5" height="18" rx="1" />)svg",
    // skip-forward
    R"svg(<path d="M21 4v16" /><path d="M6.029 4.285A2 2 0 0 0 3 6v12a2 2 0 0 0 3.029 1.715l9.997-5.998a2 2 0 0 0 .003-3.432z" />)svg",
    // square
    R"svg(<rect width="18" height="18" x="3" y="3" rx="2" />)svg",
    // circle-alert
    R"svg(<circle cx="12" cy="12" r="10" /><line x1="12" x2="12" y1="8" y2="12" /><line x1="12" x2="12.01" y1="16" y2="16" />)svg",
    // copy
    R"svg(<rect width="14" height="14" x="8" y="8" rx="2" ry="2" /><path d="M4 16c-1.1 0-2-.9-2-2V4c0-1.1.9-2 2-2h10c1.1 0 2 .9 2 2" />)svg",
    // loader-circle
    R"svg(<path d="M21 12a9 9 0 1 1-6.219-8.56" />)svg",
    // lock
    R"svg(<rect width="18" height="11" x="3" y="11" rx="2" ry="2" /><path d="M7 11V7a5 5 0 0 1 10 0v4" />)svg",
    // maximize-2
    R"svg(<path d="M15 3h6v6" /><path d="m21 3-7 7" /><path d="m3 21 7-7" /><path d="M9 21H3v-6" />)svg",
    // minimize-2
    R"svg(<path d="m14 10 7-7" /><path d="M20 10h-6V4" /><path d="m3 21 7-7" /><path d="M4 14h6v6" />)svg",
    // pin
    R"svg(<path d="M12 17v5" /><path d="M9 10.76a2 2 0 0 1-1.11 1.79l-1.78.9A2 2 0 0 0 5 15.24V16a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1v-.76a2 2 0 0 0-1.11-1.79l-1.78-.9A2 2 0 0 1 15 10.76V7a1 1 0 0 1 1-1 2 2 0 0 0 0-4H8a2 2 0 0 0 0 4 1 1 0 0 1 1 1z" />)svg",
};

} // namespace

QByteArrayView lucideMarkup(int index) {
    if (index < 0 || index >= int(markups.size()))
        return {};
    return QByteArrayView(markups[std::size_t(index)]);
}
