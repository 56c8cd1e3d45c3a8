// The drawings file "UserDrawV2.xml": every drawing set that holds drawings, as XML in UTF-8.
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <DRAW_V2 V="1.0">
//     <SYM Mkt="1" C="600000" Ty="101" N="">
//       <LINE Dty="1" HisType="101" Pa="2" Clr="65535" Sty="0" Wid="1" Ft="12" HorExtend="0" VerExtend="0">
//         <VAL D="20240104 000000" V="10.50000"/>
//         <TXT><![CDATA[a note]]></TXT>
//       </LINE>
//     </SYM>
//   </DRAW_V2>
#pragma once

#include "app/charts/draw_data.h"

#include <map>
#include <memory>
#include <string>

// The sets by key, in byte-wise key order.
using XDrawSets = std::map<std::string, std::shared_ptr<XDrawData>>;

// "%02X-%s-%d" of market, code and period, then "-" and the name when there is one.
std::string DrawSetKey(const symbol_info& symbol, uint16_t historyType, const std::string& name);

// The whole file: the sets that hold records and styles, in key order.
std::string WriteDrawFile(const XDrawSets& sets);

struct XDrawFile {
    enum Result { kRead, kMissing, kMalformed };
    XDrawSets sets;
    std::string version;
    bool unversioned = false;  // the root's V is missing or empty
};

// Reads the file into `out` (which holds nothing else on return). kMissing when it cannot be
// opened, kMalformed when it is not well-formed XML or lacks the root.
XDrawFile::Result ReadDrawFile(const std::string& path, XDrawFile& out);
