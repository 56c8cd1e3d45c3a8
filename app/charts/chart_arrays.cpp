/*
 * Compiles XArray once for the three element types that the header declares extern.
 */
#include "app/charts/chart_arrays.h"

template class XArray<double>;
template class XArray<unsigned char>;
template class XArray<int>;
