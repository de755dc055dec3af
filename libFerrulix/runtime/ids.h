// Interface ids and class ids of the analysis library.
//
// Interface ids are matched by the address of these objects inside interface tables, so
// callers pass the objects themselves. Their values are never stored. Class ids are stored in
// object streams and compared by value: their values are fixed.
#pragma once

#include "runtime/guid.h"

FERRULIX_EXPORT extern const _GUID IID_IUnknown;
FERRULIX_EXPORT extern const _GUID IID_ISupportErrorInfo;
FERRULIX_EXPORT extern const _GUID IID_IContainedObject;
FERRULIX_EXPORT extern const _GUID IID_IPersist;
FERRULIX_EXPORT extern const _GUID IID_IPersistStreamInit;
FERRULIX_EXPORT extern const _GUID IID_IPersistStreamInitEx;
FERRULIX_EXPORT extern const _GUID IID_IPersistXML;
FERRULIX_EXPORT extern const _GUID IID_IPersistCSV;
FERRULIX_EXPORT extern const _GUID IID_ISequentialStream;
FERRULIX_EXPORT extern const _GUID IID_IStream;
FERRULIX_EXPORT extern const _GUID IID_IPropertyBag;
FERRULIX_EXPORT extern const _GUID IID_IPropertyBagVB;
FERRULIX_EXPORT extern const _GUID IID_IBallLensInspectionResult;
FERRULIX_EXPORT extern const _GUID IID_IBallLensParticle;
FERRULIX_EXPORT extern const _GUID IID_IBitmap;
FERRULIX_EXPORT extern const _GUID IID_IBitmapProcess;
FERRULIX_EXPORT extern const _GUID IID_IBlobAnalyzer;
FERRULIX_EXPORT extern const _GUID IID_IBlobAnalyzerGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_ICircleGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IDetailedInspectionResult;
FERRULIX_EXPORT extern const _GUID IID_IDetailedInspectionResultGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IDisplayProperty;
FERRULIX_EXPORT extern const _GUID IID_IGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IHistogram;
FERRULIX_EXPORT extern const _GUID IID_IImageProcessBase;
FERRULIX_EXPORT extern const _GUID IID_IImageProcess;
FERRULIX_EXPORT extern const _GUID IID_IFiberImageProcess;
FERRULIX_EXPORT extern const _GUID IID_IImageVPA;
FERRULIX_EXPORT extern const _GUID IID_IImageVPAEx;
FERRULIX_EXPORT extern const _GUID IID_IImageVPAExPlus;
FERRULIX_EXPORT extern const _GUID IID_IInspectBallLens;
FERRULIX_EXPORT extern const _GUID IID_IInspectFiber2;
FERRULIX_EXPORT extern const _GUID IID_IInspectionCriteria;
FERRULIX_EXPORT extern const _GUID IID_IInspectionCriteriaAux;
FERRULIX_EXPORT extern const _GUID IID_IInspectionProfile;
FERRULIX_EXPORT extern const _GUID IID_IInspectionResult;
FERRULIX_EXPORT extern const _GUID IID_IInspectionResultAux;
FERRULIX_EXPORT extern const _GUID IID_IInspectionResultGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IInspectionZone;
FERRULIX_EXPORT extern const _GUID IID_IInspectionZoneAux;
FERRULIX_EXPORT extern const _GUID IID_IInspectionZoneResult;
FERRULIX_EXPORT extern const _GUID IID_IInspectionZoneResultAux;
FERRULIX_EXPORT extern const _GUID IID_ILineCaliper;
FERRULIX_EXPORT extern const _GUID IID_ILineCaliperPicture;
FERRULIX_EXPORT extern const _GUID IID_ILineGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IMeasureFocusQuality;
FERRULIX_EXPORT extern const _GUID IID_IParticle;
FERRULIX_EXPORT extern const _GUID IID_IParticleAux;
FERRULIX_EXPORT extern const _GUID IID_IPolygon;
FERRULIX_EXPORT extern const _GUID IID_IPolygonGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IPortableNetworkGraphic;
FERRULIX_EXPORT extern const _GUID IID_IPortableNetworkGraphicEx;
FERRULIX_EXPORT extern const _GUID IID_IRegionOfInterest;
FERRULIX_EXPORT extern const _GUID IID_IShapeRegionOfInterest;
FERRULIX_EXPORT extern const _GUID IID_IScratch;
FERRULIX_EXPORT extern const _GUID IID_IScratchAux;
FERRULIX_EXPORT extern const _GUID IID_IScratchGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_ISplineImage;
FERRULIX_EXPORT extern const _GUID IID_IStructuringElement;
FERRULIX_EXPORT extern const _GUID IID_ITextGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IToolGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IToolTipGraphicOverlay;
FERRULIX_EXPORT extern const _GUID IID_IDisplay;
FERRULIX_EXPORT extern const _GUID IID_IPictureEx;
FERRULIX_EXPORT extern const _GUID IID_IPictureExEvents;
FERRULIX_EXPORT extern const _GUID IID_IErrorLog;

FERRULIX_EXPORT extern const _GUID CLSID_FiberImage;
FERRULIX_EXPORT extern const _GUID CLSID_FiberStructuringElement;
FERRULIX_EXPORT extern const _GUID CLSID_FiberBitmap;
FERRULIX_EXPORT extern const _GUID CLSID_FiberHistogram;
FERRULIX_EXPORT extern const _GUID CLSID_FiberPolygon;
FERRULIX_EXPORT extern const _GUID CLSID_FiberCircleGraphicOverlay;
FERRULIX_EXPORT extern const _GUID CLSID_FiberTextGraphicOverlay;
FERRULIX_EXPORT extern const _GUID CLSID_FiberSplineImage;
FERRULIX_EXPORT extern const _GUID CLSID_FiberShapeRegionOfInterest;
FERRULIX_EXPORT extern const _GUID CLSID_FiberLineGraphicOverlay;
FERRULIX_EXPORT extern const _GUID CLSID_FiberLineCaliper;
FERRULIX_EXPORT extern const _GUID CLSID_InspectFiber2;
FERRULIX_EXPORT extern const _GUID CLSID_InspectBallLens;
FERRULIX_EXPORT extern const _GUID CLSID_InspectionProfile;
FERRULIX_EXPORT extern const _GUID CLSID_InspectionCriteria;
FERRULIX_EXPORT extern const _GUID CLSID_InspectionZone;
FERRULIX_EXPORT extern const _GUID CLSID_InspectionResult;
FERRULIX_EXPORT extern const _GUID CLSID_InspectionZoneResult;
FERRULIX_EXPORT extern const _GUID CLSID_DetailedInspectionResult;
FERRULIX_EXPORT extern const _GUID CLSID_Particle;
FERRULIX_EXPORT extern const _GUID CLSID_Scratch;
FERRULIX_EXPORT extern const _GUID CLSID_ScratchGraphicOverlay;
FERRULIX_EXPORT extern const _GUID CLSID_BallLensInspectionResult;
FERRULIX_EXPORT extern const _GUID CLSID_BallLensParticle;
