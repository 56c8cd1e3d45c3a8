set(QEN_GRAPH_TARGETS "base;pages;account")
set(QEN_GRAPH_LINKS_base "")
set(QEN_GRAPH_LINKS_pages "base;account")
set(QEN_GRAPH_LINKS_account "base;pages")
