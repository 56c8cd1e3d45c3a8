/*
 * Holds the fixed vocabulary of the formula language in constexpr arrays and hands it out as
 * read-only spans, with a hashed lookup by name for functions and operators. Small row builders
 * fill in what a family of rows has in common, so a table entry states just what differs. The
 * parser copies the rows it meets and then works from their type, id, precedence and parameter
 * count, which makes these numbers part of the grammar. The arrays have static storage, so spans
 * and row pointers stay valid while the program runs.
 */
#include "formula/compiler/language_tables.h"

#include <array>
#include <string>
#include <unordered_map>

namespace taf {
namespace {

// Lies one above the tightest operators, which have 8. ParseExp compares precedence between
// operators and handles a function by its type, so this value does not decide how a call groups
// with its neighbours.
constexpr uint8_t kFnPrec = 9;

// ParseSentence expects a draw function as the first word of a sentence. The parameter count has
// two uses: it is the number of arguments ParseFun demands and the number of output lines
// ExpandOneFunction creates, so STICKLINE with 5 adds five output elements. It must be at least 1,
// because the first of these lines becomes the result and a call without one raises error 15.
constexpr TAF_SyntaxElement Draw(std::string_view name, int32_t id, uint8_t params) {
  return MakeRow(name, kElemDrawFunction, kFnPrec, params, 0, id);
}
// The parameter count is exact, since ParseFun has no notion of an optional argument: MA with 2
// refuses both one and three. A count of 0 lets the name stand bare or with "()". Do not go above
// 5, because ExpandOneFunction pops at most five operands and would leave the rest on the variable
// stack.
constexpr TAF_SyntaxElement Fn(std::string_view name, int32_t id, uint8_t params) {
  return MakeRow(name, kElemFunction, kFnPrec, params, 0, id);
}
// A function that reads the symbol's quote, time or index data.
constexpr TAF_SyntaxElement DataFn(std::string_view name, int32_t id, uint8_t params) {
  // Differs from Fn in the fifth argument of MakeRow alone. Type and precedence are the same, so
  // ParseExp and ParseFun treat both kinds alike; ExpandOneFunction later singles out the
  // base-quote functions by id.
  return MakeRow(name, kElemFunction, kFnPrec, params, 1, id);
}
// A higher precedence binds tighter and equal ones group to the left: with "*" at 7 and "+" at 6,
// A+B*C multiplies first, while A-B-C means (A-B)-C. A parameter count of 1 makes the operator a
// prefix one and 2 an infix one; ParseExp has no other way to tell them apart.
constexpr TAF_SyntaxElement Op(std::string_view name, uint8_t prec, uint8_t params, int32_t id) {
  return MakeRow(name, kElemOperator, prec, params, 0, id);
}
// The type is passed in because punctuation does not share one. "(" is typed as a function of one
// argument, so ParseFun can read a bracketed expression like a call, whereas ")" is a separator
// and ends the expression inside.
constexpr TAF_SyntaxElement Punct(std::string_view name, uint8_t type, uint8_t prec,
                                  uint8_t params, int32_t id) {
  return MakeRow(name, type, prec, params, 0, id);
}

// Names must be unique and in upper case, but ids may repeat: AND and "&&" share 1031, O and OPEN
// share 1038, and so compile to the same function id. ":" and ":=" share 1023 too, so the parser
// looks at the name to tell an output from a variable. Each _C row must have the id right after
// its plain form, as ZIG 1055 and ZIG_C 1056, because the parser gets there by adding 1. Ids are
// written out and not taken from the position: MA, 1117, stands before SMA, 1115.
constexpr auto kFunctions = std::to_array<TAF_SyntaxElement>({
    // Draw functions.
    Draw("STICKLINE", 1003, 5), Draw("DRAWTEXT", 1004, 3), Draw("DRAWTEXT2", 1005, 4),
    Draw("DRAWICON", 1006, 3), Draw("PLOYLINE", 1007, 2), Draw("DRAWLINE", 1008, 5),
    Draw("DRAWKLINE", 1009, 4), Draw("DRAWTRANSRECT", 1010, 5), Draw("TAGTEXT", 1011, 3),
    Draw("TAGTEXTN", 1012, 4), Draw("DRAWMATRIX", 1013, 1), Draw("DRAWBAND", 1014, 4),
    Draw("DRAWQENBOX", 1015, 2), Draw("DRAWTITLE", 1016, 1), Draw("DRAWRECTBOX", 1017, 4),
    // Punctuation and operators.
    Punct("{", kElemBrace, 9, 0, 1000), Punct("}", kElemBrace, 9, 0, 1000),
    Punct("(", kElemFunction, 9, 1, 1001),
    Punct(")", kElemSeparator, 9, 0, 1000), Punct("'", kElemSeparator, 9, 0, 1000),
    Op("~", 8, 1, 1018), Op("NEGATIVE", 8, 1, 1024),
    Op("*", 7, 2, 1019), Op("/", 7, 2, 1020),
    Op("+", 6, 2, 1021), Op("-", 6, 2, 1022),
    Op(">", 5, 2, 1025), Op(">=", 5, 2, 1028), Op("<", 5, 2, 1026), Op("<=", 5, 2, 1027),
    Op("=", 4, 2, 1029), Op("<>", 4, 2, 1030), Op("!=", 4, 2, 1030),
    Op("&&", 3, 2, 1031), Op("AND", 3, 2, 1031),
    Op("||", 2, 2, 1032), Op("OR", 2, 2, 1032),
    Op(":", 1, 2, 1023), Op(":=", 1, 2, 1023),
    Op("@@", 0, 1, 1002),
    Punct(",", kElemSeparator, 0, 0, 1000), Punct(";", kElemSeparator, 0, 0, 1000),
    Punct("IMPORT", kElemImport, 9, 0, 1000), Punct("AS", kElemAs, 9, 0, 1000),
    // Data and time functions.
    DataFn("NAME", 1034, 0), DataFn("CODE", 1035, 0), DataFn("SECID", 1036, 0),
    DataFn("DIGIT", 1037, 0), DataFn("PERIOD", 1033, 0),
    DataFn("OPEN", 1038, 0), DataFn("O", 1038, 0), DataFn("HIGH", 1039, 0), DataFn("H", 1039, 0),
    DataFn("LOW", 1040, 0), DataFn("L", 1040, 0), DataFn("CLOSE", 1041, 0), DataFn("C", 1041, 0),
    DataFn("VOL", 1042, 0), DataFn("V", 1042, 0), DataFn("AMOUNT", 1043, 0),
    DataFn("ADVANCE", 1044, 0), DataFn("DECLINE", 1045, 0), DataFn("ISLASTBAR", 1046, 0),
    DataFn("CAPITAL", 1047, 0), DataFn("HSL", 1048, 0), DataFn("DYNAINFO", 1049, 1),
    DataFn("WINNER", 1050, 1), DataFn("COST", 1051, 1), DataFn("QEN_HYNAME", 1052, 0),
    DataFn("VOLINSTK", 1053, 0), DataFn("QHJSJ", 1054, 0),
    Fn("ZIG", 1055, 2), Fn("ZIG_C", 1056, 2), Fn("TROUGHBARS", 1057, 3),
    Fn("TROUGHBARS_C", 1058, 3), Fn("TROUGH", 1059, 3), Fn("TROUGH_C", 1060, 3),
    Fn("PEAKBARS", 1061, 3), Fn("PEAKBARS_C", 1062, 3), Fn("PEAK", 1063, 3),
    Fn("PEAK_C", 1064, 3),
    DataFn("DATE", 1065, 0), DataFn("TIME", 1066, 0), DataFn("YEAR", 1067, 0),
    DataFn("MONTH", 1068, 0), DataFn("DAY", 1069, 0), DataFn("HOUR", 1070, 0),
    DataFn("MINUTE", 1071, 0), DataFn("SECOND", 1072, 0), DataFn("TOTALFZNUM", 1073, 0),
    DataFn("FROMOPEN", 1074, 0),
    DataFn("INDEXA", 1165, 0), DataFn("INDEXADV", 1166, 0), DataFn("INDEXDEC", 1167, 0),
    DataFn("INDEXC", 1168, 0), DataFn("INDEXH", 1169, 0), DataFn("INDEXL", 1170, 0),
    DataFn("INDEXO", 1171, 0), DataFn("INDEXV", 1172, 0), DataFn("QEN_INDEXDUO", 1173, 0),
    DataFn("QEN_INDEXKONG", 1174, 0), DataFn("QEN_HYDUO", 1175, 0),
    DataFn("QEN_INDEXMA", 1176, 1), DataFn("INDEXCOUNT", 1177, 1),
    DataFn("___ICNT_INNER_ZOR_T_", 1178, 1),
    // Reference, statistics, logic and maths functions.
    Fn("DRAWNULL", 1075, 0), Fn("BACKSET", 1076, 2), Fn("BARSCOUNT", 1077, 1),
    Fn("BARSTATUS", 1078, 0), Fn("CURRBARSCOUNT", 1079, 0), Fn("TOTALBARSCOUNT", 1080, 0),
    Fn("BARSLAST", 1081, 1), Fn("BARSLASTN", 1082, 2), Fn("BARSNEXT", 1083, 1),
    Fn("BARSLASTCOUNT", 1084, 1), Fn("BARSSINCE", 1085, 1), Fn("BARSSINCEN", 1086, 2),
    Fn("CONST", 1087, 1), Fn("COUNT", 1088, 2), Fn("TOPRANGE", 1089, 1),
    Fn("LOWRANGE", 1090, 1), Fn("HHV", 1091, 2), Fn("HHVBARS", 1092, 2), Fn("HOD", 1093, 2),
    Fn("LLV", 1094, 2), Fn("LLVBARS", 1095, 2), Fn("LOD", 1096, 2), Fn("REVERSE", 1097, 1),
    Fn("REF", 1098, 2), Fn("REFX", 1099, 2), Fn("REFV", 1100, 2), Fn("REFXV", 1101, 2),
    Fn("REFDATE", 1102, 2), Fn("SUM", 1103, 2), Fn("MULAR", 1104, 2), Fn("FILTER", 1105, 2),
    Fn("FILTERX", 1106, 2), Fn("TFILT", 1107, 5), Fn("TFILTER", 1108, 3),
    Fn("TTFILTER", 1109, 3), Fn("TR", 1110, 0), Fn("SUMBARS", 1111, 2), Fn("SLOPE", 1112, 2),
    Fn("SAR", 1113, 3), Fn("RANGE", 1114, 3), Fn("MA", 1117, 2), Fn("SMA", 1115, 3),
    Fn("TMA", 1116, 3), Fn("DMA", 1118, 2), Fn("EMA", 1119, 2), Fn("MEMA", 1120, 2),
    Fn("EXPMA", 1121, 2), Fn("EXPMEMA", 1122, 2), Fn("WMA", 1123, 2), Fn("AMA", 1124, 2),
    Fn("AVEDEV", 1125, 2), Fn("STD", 1126, 2), Fn("STDP", 1127, 2), Fn("VAR", 1128, 2),
    Fn("VARP", 1129, 2), Fn("QSQD", 1130, 1), Fn("ZTPRICE", 1131, 2), Fn("DTPRICE", 1132, 2),
    Fn("REPLANHL", 1133, 1), Fn("CROSS", 1134, 2), Fn("LONGCROSS", 1135, 3),
    Fn("UPNDAY", 1136, 2), Fn("DOWNNDAY", 1137, 2), Fn("NDAY", 1138, 3), Fn("EXIST", 1139, 2),
    Fn("EVERY", 1140, 2), Fn("LAST", 1141, 3), Fn("NOT", 1018, 1), Fn("IF", 1142, 3),
    Fn("IFF", 1142, 3), Fn("IFN", 1143, 3), Fn("MAX", 1144, 2), Fn("MIN", 1145, 2),
    Fn("ABS", 1147, 1), Fn("MOD", 1146, 2), Fn("LOG", 1148, 1), Fn("LN", 1149, 1),
    Fn("POW", 1150, 2), Fn("EXP", 1151, 1), Fn("SQRT", 1152, 1), Fn("SIN", 1153, 1),
    Fn("COS", 1154, 1), Fn("TAN", 1155, 1), Fn("ASIN", 1156, 1), Fn("ACOS", 1157, 1),
    Fn("ATAN", 1158, 1), Fn("CEILING", 1159, 1), Fn("FLOOR", 1160, 1), Fn("INTPART", 1161, 1),
    Fn("BETWEEN", 1162, 3), Fn("SCALER", 1163, 2), Fn("RGB", 1164, 3), Fn("NAMELIKE", 1179, 1),
    Fn("STRCAT", 1180, 2), Fn("VAR2STR", 1181, 2), Fn("INTSTR", 1182, 1),
    // Chan-theory functions.
    Fn("CHBI", 1183, 3), Fn("FXBI", 1184, 3), Fn("CHDUAN", 1185, 0), Fn("BIZHONGSHU", 1186, 1),
    Fn("LEIMMD", 1187, 0), Fn("BIZHONGSHUG", 1188, 0), Fn("BIZHONGSHUD", 1189, 0),
    Fn("BIMMD", 1190, 1), Fn("BIMMD_T", 1191, 1), Fn("BISMMD", 1192, 0),
    Fn("ZOUSHIBI", 1193, 4), Fn("ZOUSHIZHONGSHU", 1194, 4), Fn("ZOUSHIMMD", 1195, 2),
    Fn("CHDLM", 1196, 2), Fn("QJTMM", 1197, 2), Fn("QJTD", 1198, 2), Fn("MACDNUM", 1199, 1),
    Fn("CHBIKNUM", 1200, 0), Fn("DZHONGSHU", 1201, 1), Fn("ZHONGSHUTJ", 1202, 0),
    Fn("DZHONGSHUG", 1203, 0), Fn("DZHONGSHUD", 1204, 0), Fn("CHBIMACDS", 1205, 2),
    Fn("CHBIMACDS_T", 1206, 2), Fn("CHDUANMACDS", 1207, 2), Fn("CHDUANMACDS_T", 1208, 2),
    Fn("SCQD", 1209, 2), Fn("DUANMMD", 1210, 1), Fn("DUANMMD_T", 1211, 1),
    Fn("DUANNUM", 1212, 1), Fn("KXQJ", 1213, 0), Fn("KXQJG", 1214, 0), Fn("KXQJD", 1215, 0),
    Fn("DUANTZXL", 1216, 0), Fn("DUANSMMD", 1217, 0), Fn("CHNZS", 1218, 1),
    Fn("CHNZSQJ", 1219, 0), Fn("CHZSDG", 1220, 1), Fn("CHWNMR", 1221, 1),
    Fn("CHWNMRPRI", 1222, 0), Fn("CHBIS", 1223, 3), Fn("DUANZSTJ", 1224, 0),
    Fn("WNMRNEW", 1225, 1), Fn("WNMRPRINEW", 1226, 0), Fn("CHFX", 1227, 0), Fn("YGJ", 1228, 2),
    Fn("BDTD", 1229, 3), Fn("YGJMM", 1230, 2), Fn("__KZQ__", 1231, 1), Fn("NCHBH", 1232, 0),
    Fn("NCHBHH", 1233, 1), Fn("NCHBHL", 1234, 1), Fn("NCHREF", 1235, 2), Fn("NCHFX", 1236, 0),
    Fn("NCHFXSTA", 1237, 0), Fn("NCHFXUPDN", 1238, 0), Fn("NCHFXORDER", 1239, 1),
    Fn("NCHBI", 1240, 1), Fn("NCHBISTA", 1241, 0), Fn("NCHBISTA2", 1242, 0),
    Fn("NCHBIZJ", 1243, 0), Fn("NCHBIZJ3", 1244, 0), Fn("NCHBIZJORDER", 1245, 1),
    Fn("NCHBIFXNUM", 1246, 0), Fn("NCHBIZJNUM", 1247, 0), Fn("NCHBISPEED", 1248, 0),
    Fn("NCHDUAN", 1249, 0), Fn("NCHDUANSTA", 1250, 0), Fn("NCHDUANKH", 1251, 0),
    Fn("NCHDUANKL", 1252, 0), Fn("NCHDUANKD", 1253, 0), Fn("NCHBIZS", 1254, 2),
    Fn("NCHZS", 1255, 1), Fn("NCHBIZS_L2", 1256, 2), Fn("NCHZS_L2", 1257, 1),
    Fn("NCHZSG", 1258, 0), Fn("NCHZSD", 1259, 0), Fn("NCHZSGG", 1260, 0),
    Fn("NCHZSDD", 1261, 0), Fn("NCHZSBS12", 1262, 0), Fn("NCHZSBS3", 1263, 0),
    Fn("NCHZSBREACH", 1264, 0), Fn("NCHZSL2M", 1265, 1), Fn("NCHZSFJ", 1266, 0),
    Fn("NCHZSDG", 1267, 0), Fn("NCHZSHLTURN", 1268, 0), Fn("NCHFJZSNUM", 1269, 0),
    Fn("NCHZSSEL", 1270, 1), Fn("NCHZSSELPRI", 1271, 0), Fn("NCHZSSELSL", 1272, 0),
    Fn("NCHZSSELSP", 1273, 0), Fn("NCHMACDAREA", 1274, 2), Fn("NCHSECAREA", 1275, 2),
    Fn("XUECH", 1276, 2), Fn("XUECH2", 1277, 1), Fn("XUECHLUP", 1278, 0),
    Fn("XUECHLDN", 1279, 0), Fn("XUECHSUP", 1280, 0), Fn("XUECHSDN", 1281, 0),
    // Signal, ranking and cloud functions.
    Fn("COLORKLINE", 1282, 1), Fn("SELECT", 1283, 1), Fn("ALERT", 1284, 2), Fn("SORT", 1285, 1),
    Fn("QEN_ORDER", 1286, 1), Fn("QEN_CYCLEORDER", 1287, 2), Fn("BUY", 1288, 1),
    Fn("SELL", 1289, 1), Fn("BUYK", 1290, 1), Fn("SELLK", 1291, 1), Fn("REGRESSTEST", 1292, 4),
    Fn("VALUE", 1293, 1), Fn("INDEXCOUNTNUM", 1294, 1), Fn("INDEXCOUNTTOTAL", 1295, 1),
    Fn("INDEXCOUNTPRE", 1296, 1), Fn("__TEST__", 1297, 5), Fn("__INNER", 1298, 1),
});
// Breaks the build when a row is added or lost by accident. The count given in the header has to
// change together with this one.
static_assert(kFunctions.size() == 317, "the function and operator table has 317 rows");

// The value travels in the id field, where ParseTail picks it up. The type decides which property
// of the line it sets, so equal values in different families do not clash: VOLSTICK and LINETHICK3
// both hold 3, one as a draw style and the other as a line width.
constexpr TAF_SyntaxElement Macro(std::string_view name, uint8_t type, int32_t value) {
  return MakeRow(name, type, 0, 0, 0, value);
}

// In a colour such as COLORLIRED, 0x8080FF, blue and green are 0x80 and red is 0xFF. The period
// macros carry the codes of kPeriods under a name with "#" in front, so #MIN60 and MIN60 are both
// 5 and must change together; MIN120 and HALFYEAR have no macro. ParseTail refuses a period macro
// with error 12. After N it wants a quoted text, which becomes the name of the line, and it does
// not read the value of that row.
constexpr auto kMacros = std::to_array<TAF_SyntaxElement>({
    Macro("STICK", kElemDrawStyleMacro, 13), Macro("VOLSTICK", kElemDrawStyleMacro, 3),
    Macro("COLORSTICK", kElemDrawStyleMacro, 4), Macro("CROSSDOT", kElemDrawStyleMacro, 6),
    Macro("CIRCLEDOT", kElemDrawStyleMacro, 7), Macro("POINTDOT", kElemDrawStyleMacro, 8),
    Macro("NODRAW", kElemDrawStyleMacro, 0),
    Macro("DOTLINE", kElemLineStyleMacro, 2),
    // Colour references: blue in the high byte, red in the low byte.
    Macro("COLORBLACK", kElemColorMacro, 0x000000), Macro("COLORBLUE", kElemColorMacro, 0xFF0000),
    Macro("COLORGREEN", kElemColorMacro, 0x00FF00), Macro("COLORCYAN", kElemColorMacro, 0xFFFF00),
    Macro("COLORRED", kElemColorMacro, 0x0000FF), Macro("COLORMAGENTA", kElemColorMacro, 0xFF00FF),
    Macro("COLORBROWN", kElemColorMacro, 0x000000), Macro("COLORLIGRAY", kElemColorMacro, 0xC0C0C0),
    Macro("COLORGRAY", kElemColorMacro, 0x808080), Macro("COLORLIBLUE", kElemColorMacro, 0xC0C000),
    Macro("COLORLIGREEN", kElemColorMacro, 0x40C040), Macro("COLORLICYAN", kElemColorMacro, 0xC0C000),
    Macro("COLORLIRED", kElemColorMacro, 0x8080FF), Macro("COLORLIMAGENTA", kElemColorMacro, 0x8000FF),
    Macro("COLORYELLOW", kElemColorMacro, 0x00FFFF), Macro("COLORWHITE", kElemColorMacro, 0xFFFFFF),
    Macro("LINETHICK1", kElemLineWidthMacro, 1), Macro("LINETHICK2", kElemLineWidthMacro, 2),
    Macro("LINETHICK3", kElemLineWidthMacro, 3), Macro("LINETHICK4", kElemLineWidthMacro, 4),
    Macro("LINETHICK5", kElemLineWidthMacro, 5), Macro("LINETHICK6", kElemLineWidthMacro, 6),
    Macro("LINETHICK7", kElemLineWidthMacro, 7), Macro("LINETHICK8", kElemLineWidthMacro, 8),
    Macro("LINETHICK9", kElemLineWidthMacro, 9),
    Macro("#MIN1", kElemPeriodMacro, 1), Macro("#MIN5", kElemPeriodMacro, 2),
    Macro("#MIN15", kElemPeriodMacro, 3), Macro("#MIN30", kElemPeriodMacro, 4),
    Macro("#MIN60", kElemPeriodMacro, 5), Macro("#DAY", kElemPeriodMacro, 101),
    Macro("#WEEK", kElemPeriodMacro, 102), Macro("#MONTH", kElemPeriodMacro, 103),
    Macro("#SEASON", kElemPeriodMacro, 104), Macro("#YEAR", kElemPeriodMacro, 105),
    Macro("N", kElemLineNameMacro, 0xFFFFFF),
});
static_assert(kMacros.size() == 44, "the macro table has 44 rows");

// The codes form two runs, 1 to 6 for the minute periods and 101 to 106 from the day upwards.
// Their order is not strictly one of length: HALFYEAR has 106 and YEAR 105, so comparing codes
// does not tell which period is longer.
constexpr auto kPeriods = std::to_array<PeriodName>({
    {"MIN1", 1}, {"MIN5", 2}, {"MIN15", 3}, {"MIN30", 4}, {"MIN60", 5}, {"MIN120", 6},
    {"DAY", 101}, {"WEEK", 102}, {"MONTH", 103}, {"SEASON", 104}, {"YEAR", 105},
    {"HALFYEAR", 106},
});

// Stored in the order 0 to 5, 7 to 12, 6, 13 to 19.
constexpr auto kErrors = std::to_array<ErrorText>({
    {0, "\xb1\xa3\xc1\xf4\xd7\xd6\xb2\xbb\xc4\xdc\xd7\xf6\xb1\xe4\xc1\xbf\xc3\xfb"},  // 保留字不能做变量名
    {1, "\xb1\xe4\xc1\xbf\xc3\xfb\xd6\xd8\xb8\xb4\xb6\xa8\xd2\xe5"},  // 变量名重复定义
    {2, "\xce\xde\xd0\xa7\xb5\xc4\xd4\xcb\xcb\xe3\xb7\xfb"},  // 无效的运算符
    {3, "\xce\xde\xd0\xa7\xb5\xc4\xb1\xea\xca\xb6\xb7\xfb"},  // 无效的标识符
    {4, "\xce\xde\xd0\xa7\xb5\xc4\xd6\xb8\xb1\xea\xc3\xfb"},  // 无效的指标名
    {5, "\xce\xde\xd0\xa7\xb5\xc4\xd6\xb8\xb1\xea\xd2\xfd\xd3\xc3"},  // 无效的指标引用
    {7, "\xd3\xef\xb7\xa8\xb4\xed"},  // 语法错
    {8, "\xb2\xce\xca\xfd\xb8\xf6\xca\xfd\xb4\xed"},  // 参数个数错
    {9, "\xc8\xb1\xc9\xd9\x27\x29\x27"},  // 缺少')'
    {10, "\xc8\xb1\xc9\xd9\x27\x28\x27"},  // 缺少'('
    {11, "\xc0\xa8\xba\xc5\xb2\xbb\xc5\xe4\xb6\xd4"},  // 括号不配对
    {12, "\xce\xb4\xb6\xa8\xd2\xe5\xb5\xc4\xb1\xe4\xc1\xbf\xbb\xf2\xb2\xce\xca\xfd"},  // 未定义的变量或参数
    {6, "\xb1\xed\xb4\xef\xca\xbd\xb2\xbb\xcd\xea\xd5\xfb"},  // 表达式不完整
    {13, "\xd5\xbb\xd2\xe7\xb3\xf6"},  // 栈溢出
    {14, "\xb1\xed\xb4\xef\xca\xbd\xcc\xab\xb6\xe0"},  // 表达式太多
    {15, "\xb1\xe0\xd2\xeb\xc6\xf7\xc4\xda\xb2\xbf\xb4\xed\xb4\xed\xce\xf3"},  // 编译器内部错错误
    {16, "\xd6\xb8\xb1\xea\xb2\xce\xca\xfd\xb1\xed\xb2\xbb\xba\xcf\xb7\xa8"},  // 指标参数表不合法
    {17, "\xc1\xac\xbd\xd3\xca\xb1\xb5\xd8\xd6\xb7\xd4\xbd\xbd\xe7"},  // 连接时地址越界
    {18, "\xd7\xa2\xca\xcd\xb2\xbb\xba\xcf\xb7\xa8"},  // 注释不合法
    {19, "\xce\xb4\xb6\xa8\xd2\xe5\xb5\xc4\xba\xaf\xca\xfd"},  // 未定义的函数
});

}  // namespace

// The span views the static array and copies nothing, so a caller may keep it, or the address of a
// row, for as long as it likes.
std::span<const TAF_SyntaxElement> FunctionTable() { return kFunctions; }
std::span<const TAF_SyntaxElement> MacroTable() { return kMacros; }
std::span<const PeriodName> PeriodTable() { return kPeriods; }
// Search by the code field and do not index with it: the message for code 6 stands at index 12,
// and index 6 holds code 7. Codes 0 to 5 and 13 to 19 do match their index, which can hide the
// mistake.
std::span<const ErrorText> ErrorTable() { return kErrors; }

// Matches the exact bytes, so the caller has to upper-case first: "MA" is found and "ma" is not.
// Operators, punctuation and the words IMPORT and AS are found here as well as functions. The map
// is built on the first call, an initialization that the language makes thread-safe, and is just
// read after that. A caller that wants to alter a row, for instance to add a suffix, must copy it
// first.
const TAF_SyntaxElement* FindFunctionRow(std::string_view upper_name) {
  // Built once; the first row of a name wins (the names are unique).
  static const std::unordered_map<std::string_view, const TAF_SyntaxElement*> map = [] {
    // The keys are views of the names inside the rows and own no text, which holds up because the
    // constexpr rows neither move nor change.
    std::unordered_map<std::string_view, const TAF_SyntaxElement*> m;
    // The loop variable has to be a reference: with a copy, the stored address and the name view
    // would point at an object that is gone after each pass.
    for (const auto& row : kFunctions) m.try_emplace(row.Name(), &row);
    return m;
  }();
  auto it = map.find(upper_name);
  // Null tells an unknown name from a row, and it has to be tested before the row is used unless
  // the name is known to be in the table.
  return it == map.end() ? nullptr : it->second;
}

}  // namespace taf
