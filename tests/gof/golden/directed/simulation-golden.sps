data list list(' ') file='@OUT@/simulation-golden.txt'
skip = 1 / id (f8.0) arca (f8.0) recipa (f8.0) in2sa (f8.0) kinsa (f8.0) tktria (f8.0) Sender-A-sex (f8.0)rbdifA-age (f8.0)sameACA-dept (f8.0)covArcA-distance (f8.0)arcb (f8.0) recipb (f8.0) koutsb (f8.0) klstarb (f8.0) talt2pb (f8.0) Receiver-B-sex (f8.0)sameMCB-dept (f8.0)arcab (f8.0) recipab (f8.0) taba (f8.0) tktaba (f8.0) Sender-AB-sex (f8.0)mdiff-age (f8.0)covArcAB-distance (f8.0)

GRAPH
/Histogram=arca.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH arca
/MISSING=LISTWISE.
GRAPH
/Histogram=recipa.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH recipa
/MISSING=LISTWISE.
GRAPH
/Histogram=in2sa.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH in2sa
/MISSING=LISTWISE.
GRAPH
/Histogram=kinsa.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH kinsa
/MISSING=LISTWISE.
GRAPH
/Histogram=tktria.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH tktria
/MISSING=LISTWISE.
GRAPH
/Histogram=Sender-A-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Sender-A-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=rbdifA-age.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH rbdifA-age
/MISSING=LISTWISE.
GRAPH
/Histogram=sameACA-dept.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH sameACA-dept
/MISSING=LISTWISE.
GRAPH
/Histogram=covArcA-distance.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covArcA-distance
/MISSING=LISTWISE.
GRAPH
/Histogram=arcb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH arcb
/MISSING=LISTWISE.
GRAPH
/Histogram=recipb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH recipb
/MISSING=LISTWISE.
GRAPH
/Histogram=koutsb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH koutsb
/MISSING=LISTWISE.
GRAPH
/Histogram=klstarb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH klstarb
/MISSING=LISTWISE.
GRAPH
/Histogram=talt2pb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH talt2pb
/MISSING=LISTWISE.
GRAPH
/Histogram=Receiver-B-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Receiver-B-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=sameMCB-dept.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH sameMCB-dept
/MISSING=LISTWISE.
GRAPH
/Histogram=arcab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH arcab
/MISSING=LISTWISE.
GRAPH
/Histogram=recipab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH recipab
/MISSING=LISTWISE.
GRAPH
/Histogram=taba.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH taba
/MISSING=LISTWISE.
GRAPH
/Histogram=tktaba.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH tktaba
/MISSING=LISTWISE.
GRAPH
/Histogram=Sender-AB-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Sender-AB-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=mdiff-age.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH mdiff-age
/MISSING=LISTWISE.
GRAPH
/Histogram=covArcAB-distance.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covArcAB-distance
/MISSING=LISTWISE.

