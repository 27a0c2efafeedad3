#pragma once
#include <string_view>

namespace genestitch {

// The report page's style sheet, inline so that the page is one file: grades coloured as they
// read (green good, amber fair, red poor), likely errors greyed, the support plot's parts.
inline constexpr std::string_view kPageStyle = R"(
body{font-family:"Noto Sans CJK SC","Microsoft YaHei","PingFang SC",sans-serif;margin:24px;color:#1d2730;max-width:1180px}
h1{font-size:22px;margin:0 0 12px}h2{font-size:18px;margin:28px 0 8px}h3{font-size:15px;margin:16px 0 6px}
small,.en{color:#6a7580;font-size:11px;font-weight:normal}
table{border-collapse:collapse;font-size:13px;margin:6px 0 12px}
th,td{border:1px solid #cfd6dc;padding:3px 8px;text-align:left;vertical-align:top}
th{background:#eef2f5}td.n{text-align:right;font-variant-numeric:tabular-nums}
td.grade.good{color:#1b7a3a}td.grade.fair{color:#9a6700}td.grade.poor,td.grade.bad{color:#b3261e}tr.error td{color:#9aa3ab}table.mutations td:nth-child(n+5):nth-child(-n+9){text-align:right;font-variant-numeric:tabular-nums}
details{border:1px solid #cfd6dc;border-radius:6px;padding:6px 12px;margin:10px 0}
summary{cursor:pointer;font-weight:bold;font-size:15px}
.warning{color:#b3261e;font-weight:bold}
code,.records td:first-child{font-family:ui-monospace,Consolas,monospace;font-size:12px;word-break:break-all}
svg{display:block;margin:4px 0 8px}svg text{font-size:11px;fill:#33404c}
.reads{fill:#9cc3e6;stroke:#3c7fb8;stroke-width:1}.pairs{fill:none;stroke:#1b7a3a;stroke-width:1.5}
.weak{stroke:#d93025;stroke-width:7;stroke-linecap:round}.threshold{stroke:#e0a100;stroke-dasharray:5 3;stroke-width:1.5}
.mutation{fill:#b36ae2;fill-opacity:.22;stroke:#8a3ec2;stroke-width:1}.mutation-label{fill:#6b2a9a}
.axis{stroke:#55626e;stroke-width:1}
)";

}  // namespace genestitch
