// Segment, centre, selection and channel operations not built yet: they answer as reading
// operations do before anything has been computed.
#include "chan/ch_lib.h"
#include "chan/op_support.h"

namespace ch {

// Answers -1 whether or not the line could be cleared.
#define CH_REFUSE(name)                                                               \
  int ch_lib::name(unsigned n, double* out, const ch_data* bars, double** params) { \
    op::clear_line(n, out);                                                         \
    return -1;                                                                      \
  }
// Reports success with a cleared line and fails only when the line cannot be cleared.
#define CH_EMPTY(name)                                                                \
  int ch_lib::name(unsigned n, double* out, const ch_data* bars, double** params) { \
    return op::clear_line(n, out) ? 0 : -1;                                         \
  }

// Each entry expands to a whole method definition, hence no semicolons. A name has to leave these
// lists once another file in the same build defines that method, or the link stops on a duplicate
// definition.
CH_REFUSE(Duan) CH_REFUSE(DuanSta) CH_REFUSE(DuanKh) CH_REFUSE(DuanKl) CH_REFUSE(DuanKd)
CH_REFUSE(BiZs) CH_REFUSE(Zs) CH_REFUSE(ZsG) CH_REFUSE(ZsD) CH_REFUSE(ZsGG) CH_REFUSE(ZsDD)
CH_REFUSE(ZsBs12) CH_REFUSE(ZsBs3) CH_REFUSE(ZsBreach) CH_REFUSE(ZsL2M) CH_REFUSE(ZsFj) CH_REFUSE(ZsDg)
CH_REFUSE(ZsHLTurn) CH_REFUSE(FjZsNum) CH_REFUSE(ZsSel)
CH_EMPTY(ZsSelPri) CH_EMPTY(ZsSelSl) CH_EMPTY(ZsSelSp)

int ch_lib::Xuech(unsigned n, double* out, const ch_data* bars, double** params) { return -1; }
// Xuech leaves out untouched, while these four clear it before refusing.
CH_REFUSE(XuechLup) CH_REFUSE(XuechLdn) CH_REFUSE(XuechSup) CH_REFUSE(XuechSdn)

}  // namespace ch
