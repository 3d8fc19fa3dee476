// Every query-expression node class, for code that builds or dispatches over whole trees.
#pragma once

#include "chem/search/atom_exprs.h"
#include "chem/search/bond_exprs.h"
#include "chem/search/change_exprs.h"
#include "chem/search/expr_kinds.h"
#include "chem/search/fused_exprs.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/recurs_expr.h"
#include "chem/search/shared_exprs.h"
