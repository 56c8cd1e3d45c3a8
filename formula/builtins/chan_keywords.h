// The chan keywords of the formula language: id, calculator member (without "CalcProc_") and
// the body in formula/chan that the member forwards to. One list drives the members and the
// table rows, so a keyword cannot have one without the other.
#pragma once

// Keywords over the formula library's own chan engine and its price lines.
#define CHAN_ENGINE_KEYWORDS(X)                                                                          \
  X(1183, ChBi, ChBi) X(1184, ChFxbi, ChFxbi) X(1223, chbis, ChBis) X(1227, chfx, ChFx)                   \
  X(1200, Chbiknum, ChBiKNum) X(1198, Qjtd, Qjtd) X(1197, Qjtmm, Qjtmm) X(1209, scqd, Scqd)              \
  X(1199, Macdnum, MacdNum) X(1230, ygjmm, YgjMm) X(1229, bdtd, Bdtd)

// Keywords handed to the chan analysis library.
#define CHAN_LIBRARY_KEYWORDS(X)                                                                         \
  X(1196, ChDlm, ChDlm) X(1228, ygj, Ygj) X(1232, NChBh, NChBh) X(1233, NChBhh, NChBhh)                  \
  X(1234, NChBhl, NChBhl) X(1235, NChRef, NChRef) X(1236, NChFx, NChFx) X(1237, NChFxSta, NChFxSta)      \
  X(1238, NChFxUpDn, NChFxUpDn) X(1239, NChFxOrder, NChFxOrder) X(1240, NChBi, NChBi)                    \
  X(1241, NChBiSta, NChBiSta) X(1242, NChBiSta2, NChBiSta2) X(1243, NChBiZj, NChBiZj)                    \
  X(1244, NChBiZj3, NChBiZj3) X(1245, NChBiZjOrder, NChBiZjOrder) X(1246, NChBiFxNum, NChBiFxNum)        \
  X(1247, NChBiZjNum, NChBiZjNum) X(1248, NChBiSpeed, NChBiSpeed) X(1249, NChDuan, NChDuan)              \
  X(1250, NChDuanSta, NChDuanSta) X(1251, NChDuanKh, NChDuanKh) X(1252, NChDuanKl, NChDuanKl)            \
  X(1253, NChDuanKd, NChDuanKd) X(1254, NChBiZs, NChBiZs) X(1255, NChZs, NChZs)                          \
  X(1256, NChBiZs_L2, NChBiZs_L2) X(1257, NChZs_L2, NChZs_L2) X(1258, NChZsG, NChZsG)                    \
  X(1259, NChZsD, NChZsD) X(1260, NChZsGG, NChZsGG) X(1261, NChZsDD, NChZsDD)                            \
  X(1262, NChZsBs12, NChZsBs12) X(1263, NChZsBs3, NChZsBs3) X(1264, NChZsBreach, NChZsBreach)            \
  X(1265, NChZsL2M, NChZsL2M) X(1266, NChZsFj, NChZsFj) X(1267, NChZsDg, NChZsDg)                        \
  X(1268, NChZsHLTurn, NChZsHLTurn) X(1269, NChFjZsNum, NChFjZsNum) X(1270, NChZsSel, NChZsSel)          \
  X(1271, NChZsSelPri, NChZsSelPri) X(1272, NChZsSelSlPri, NChZsSelSlPri)                                \
  X(1273, NChZsSelSpPri, NChZsSelSpPri) X(1274, NChMacdArea, NChMacdArea)                                \
  X(1275, NChSecArea, NChSecArea) X(1276, Xuech, Xuech) X(1277, Xuech2, Xuech2)                          \
  X(1278, XuechLup, XuechLup) X(1279, XuechLdn, XuechLdn) X(1280, XuechSup, XuechSup)                    \
  X(1281, XuechSdn, XuechSdn)

// Engine keywords of the later stages: segments, centres, buy and sell points, MACD areas, new
// centres, trends and the merged-bar readers.
#define CHAN_LATER_STAGE_KEYWORDS(X)                                                                     \
  X(1185, ChDuan, ChDuan) X(1186, ChZhongShu, ChZhongShu) X(1187, ChLeimmd, ChLeimmd)                    \
  X(1188, ChZhongShuG, ChZhongShuG) X(1189, ChZhongShuD, ChZhongShuD) X(1190, ChBmmd, ChBmmd)            \
  X(1191, ChBmmd_t, ChBmmdT) X(1192, ChBsmmd, ChBsmmd) X(1193, ZouShiBi, ZouShiBi)                       \
  X(1194, ZouShiZsAll, ZouShiZsAll) X(1195, ZouShimmd, ZouShiMmd) X(1201, Chdzhongshu, ChDZhongShu)      \
  X(1202, Zstj, Zstj) X(1203, Chdzhongshug, ChDZhongShuG) X(1204, Chdzhongshud, ChDZhongShuD)            \
  X(1205, Chbimacds, ChBiMacds) X(1206, Chbimacds_t, ChBiMacdsT) X(1207, Chduanmacds, ChDuanMacds)       \
  X(1208, Chduanmacds_t, ChDuanMacdsT) X(1210, dmmd, DMmd) X(1211, dmmd_t, DMmdT) X(1212, dnum, DNum)    \
  X(1213, kxqj, Kxqj) X(1214, kxqjg, KxqjG) X(1215, kxqjd, KxqjD) X(1216, duantzxl, DuanTzxl)            \
  X(1217, dsmmd, DSmmd) X(1218, nzs, Nzs) X(1219, nzsqj, NzsQj) X(1220, zsdg, ZsDg) X(1221, wnmr, Wnmr)  \
  X(1222, wnmrpri, WnmrPri) X(1224, dzstj, DZstj) X(1225, wnmrnew, WnmrNew)                              \
  X(1226, wnmrprinew, WnmrPriNew)

// __KZQ__ (1231, member Kzq) reads another period's bars through the context: its own member.
