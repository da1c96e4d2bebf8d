data list list(' ') file='out\simulation-run.txt'
skip = 1 / id (f8.0) edgea (f8.0) tria (f8.0) kstara (f8.3) t3uA-sex (f8.0)t3uA-smoker (f8.0)o2buA-sex (f8.0)rA-smoker (f8.0)sumA-age (f8.0)diffECA-dept (f8.0)covEA-advice (f8.0)edgeb (f8.0) ktrib (f8.3) Interaction-B-sex (f8.0)edgeab (f8.0) isoAB (f8.0) ktribab (f8.0) Activity-smoker (f8.0)msum-age (f8.0)msamec-dept (f8.0)covEAB-advice (f8.0)

GRAPH
/Histogram=edgea.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH edgea
/MISSING=LISTWISE.
GRAPH
/Histogram=tria.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH tria
/MISSING=LISTWISE.
GRAPH
/Histogram=kstara.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH kstara
/MISSING=LISTWISE.
GRAPH
/Histogram=t3uA-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH t3uA-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=t3uA-smoker.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH t3uA-smoker
/MISSING=LISTWISE.
GRAPH
/Histogram=o2buA-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH o2buA-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=rA-smoker.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH rA-smoker
/MISSING=LISTWISE.
GRAPH
/Histogram=sumA-age.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH sumA-age
/MISSING=LISTWISE.
GRAPH
/Histogram=diffECA-dept.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH diffECA-dept
/MISSING=LISTWISE.
GRAPH
/Histogram=covEA-advice.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covEA-advice
/MISSING=LISTWISE.
GRAPH
/Histogram=edgeb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH edgeb
/MISSING=LISTWISE.
GRAPH
/Histogram=ktrib.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH ktrib
/MISSING=LISTWISE.
GRAPH
/Histogram=Interaction-B-sex.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Interaction-B-sex
/MISSING=LISTWISE.
GRAPH
/Histogram=edgeab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH edgeab
/MISSING=LISTWISE.
GRAPH
/Histogram=isoab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH isoab
/MISSING=LISTWISE.
GRAPH
/Histogram=ktribab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH ktribab
/MISSING=LISTWISE.
GRAPH
/Histogram=Activity-smoker.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Activity-smoker
/MISSING=LISTWISE.
GRAPH
/Histogram=msum-age.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH msum-age
/MISSING=LISTWISE.
GRAPH
/Histogram=msamec-dept.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH msamec-dept
/MISSING=LISTWISE.
GRAPH
/Histogram=covEAB-advice.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covEAB-advice
/MISSING=LISTWISE.

