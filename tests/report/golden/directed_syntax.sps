data list list(' ') file='out\simulation-run.txt'
skip = 1 / id (f8.0) arca (f8.0) recipa (f8.0) kinsa (f8.0) ualt2pa (f8.0) Interaction-A-sex (f8.0)Interaction-A-smoker (f8.0)Sender-A-smoker (f8.0)sumA-age (f8.0)sameACA-dept (f8.0)covArcA-advice (f8.0)arcb (f8.0) kinsb (f8.0) Receiver-B-sex (f8.0)covArcB-advice (f8.0)arcab (f8.0) in3saab (f8.0) out3saab (f8.0) in3sabb (f8.0) out3sabb (f8.0) tktaba (f8.0) mrb-sex (f8.0)msum-age (f8.0)msamecm-dept (f8.0)covArcAB-advice (f8.0)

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
/Histogram=kinsa.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH kinsa
/MISSING=LISTWISE.
GRAPH
/Histogram=ualt2pa.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH ualt2pa
/MISSING=LISTWISE.
GRAPH
/Histogram=Interaction-A-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Interaction-A-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=Interaction-A-smoker.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Interaction-A-smoker
/MISSING=LISTWISE.
GRAPH
/Histogram=Sender-A-smoker.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Sender-A-smoker
/MISSING=LISTWISE.
GRAPH
/Histogram=sumA-age.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH sumA-age
/MISSING=LISTWISE.
GRAPH
/Histogram=sameACA-dept.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH sameACA-dept
/MISSING=LISTWISE.
GRAPH
/Histogram=covArcA-advice.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covArcA-advice
/MISSING=LISTWISE.
GRAPH
/Histogram=arcb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH arcb
/MISSING=LISTWISE.
GRAPH
/Histogram=kinsb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH kinsb
/MISSING=LISTWISE.
GRAPH
/Histogram=Receiver-B-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Receiver-B-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=covArcB-advice.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covArcB-advice
/MISSING=LISTWISE.
GRAPH
/Histogram=arcab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH arcab
/MISSING=LISTWISE.
GRAPH
/Histogram=in3saab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH in3saab
/MISSING=LISTWISE.
GRAPH
/Histogram=out3saab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH out3saab
/MISSING=LISTWISE.
GRAPH
/Histogram=in3sabb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH in3sabb
/MISSING=LISTWISE.
GRAPH
/Histogram=out3sabb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH out3sabb
/MISSING=LISTWISE.
GRAPH
/Histogram=tktaba.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH tktaba
/MISSING=LISTWISE.
GRAPH
/Histogram=mrb-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH mrb-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=msum-age.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH msum-age
/MISSING=LISTWISE.
GRAPH
/Histogram=msamecm-dept.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH msamecm-dept
/MISSING=LISTWISE.
GRAPH
/Histogram=covArcAB-advice.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covArcAB-advice
/MISSING=LISTWISE.

