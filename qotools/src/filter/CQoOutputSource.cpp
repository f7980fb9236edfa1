/*
 * Base output source: the data length is unknown (-1), and Delete destroys the object.
 */
#include "CQoOutputSource.h"

CQoOutputSource::~CQoOutputSource() = default;

int CQoOutputSource::GetDataLength(int col) { return -1; }

void CQoOutputSource::Delete() { delete this; }
