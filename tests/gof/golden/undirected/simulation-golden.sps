data list list(' ') file='@OUT@/simulation-golden.txt'
skip = 1 / id (f8.0) edgea (f8.0) star2a (f8.0) tria (f8.0) kstara (f8.3) ktria (f8.3) o1auA-member (f8.0)rA-member (f8.0)sumA-tenure (f8.0)sameECA-team (f8.0)covEA-contact (f8.0)edgeb (f8.0) isob (f8.0) ktrib (f8.3) alt2pb (f8.3) Interaction-B-member (f8.0)diffB-tenure (f8.0)diffECB-team (f8.0)edgeab (f8.0) star2ab (f8.0) triaab (f8.0) ktriaba (f8.0) Activity-member (f8.0)mdiff-tenure (f8.0)msamec-team (f8.0)covEAB-contact (f8.0)

GRAPH
/Histogram=edgea.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH edgea
/MISSING=LISTWISE.
GRAPH
/Histogram=star2a.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH star2a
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
/Histogram=ktria.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH ktria
/MISSING=LISTWISE.
GRAPH
/Histogram=o1auA-member.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH o1auA-member
/MISSING=LISTWISE.
GRAPH
/Histogram=rA-member.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH rA-member
/MISSING=LISTWISE.
GRAPH
/Histogram=sumA-tenure.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH sumA-tenure
/MISSING=LISTWISE.
GRAPH
/Histogram=sameECA-team.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH sameECA-team
/MISSING=LISTWISE.
GRAPH
/Histogram=covEA-contact.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covEA-contact
/MISSING=LISTWISE.
GRAPH
/Histogram=edgeb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH edgeb
/MISSING=LISTWISE.
GRAPH
/Histogram=isob.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH isob
/MISSING=LISTWISE.
GRAPH
/Histogram=ktrib.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH ktrib
/MISSING=LISTWISE.
GRAPH
/Histogram=alt2pb.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH alt2pb
/MISSING=LISTWISE.
GRAPH
/Histogram=Interaction-B-member.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Interaction-B-member
/MISSING=LISTWISE.
GRAPH
/Histogram=diffB-tenure.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH diffB-tenure
/MISSING=LISTWISE.
GRAPH
/Histogram=diffECB-team.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH diffECB-team
/MISSING=LISTWISE.
GRAPH
/Histogram=edgeab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH edgeab
/MISSING=LISTWISE.
GRAPH
/Histogram=star2ab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH star2ab
/MISSING=LISTWISE.
GRAPH
/Histogram=triaab.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH triaab
/MISSING=LISTWISE.
GRAPH
/Histogram=ktriaba.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH ktriaba
/MISSING=LISTWISE.
GRAPH
/Histogram=Activity-member.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH Activity-member
/MISSING=LISTWISE.
GRAPH
/Histogram=mdiff-tenure.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH mdiff-tenure
/MISSING=LISTWISE.
GRAPH
/Histogram=msamec-team.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH msamec-team
/MISSING=LISTWISE.
GRAPH
/Histogram=covEAB-contact.
GRAPH
/SCATTERPLOT(BIVAR)=id WITH covEAB-contact
/MISSING=LISTWISE.

